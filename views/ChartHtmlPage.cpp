/*
 * Turns a list of charts into the lines of an HTML report page and writes it. The heading comes
 * first, with the generation time in the default locale and any escaped parse errors. Each chart
 * then adds its escaped name and description and an img tag for a grey picture saved to a new
 * temporary file. ChartHtmlLines calls each chart's Render only when that chart's entry is made,
 * in list order. WriteChartHtmlPage ends every line with "\n" and saves the result to a new
 * ".html" temporary file.
 */
#include "views/ChartHtmlPage.h"

#include <stdexcept>

#include <QBuffer>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include "engine/SafeFile.h"
#include "engine/TempFactory.h"
#include "engine/Utilities.h"

namespace {

// In CGI mode only the file name is kept, under the "/wickam/tmp/" path. Otherwise the path
// becomes a file URL, and toEncoded percent-encodes it so that spaces and similar characters
// survive inside the src attribute.
std::string ImageReference(const std::string& file, bool cgiMode) {
    if (cgiMode)
        return "/wickam/tmp/" + QFileInfo(QString::fromStdString(file)).fileName().toStdString();
    return QUrl::fromLocalFile(QString::fromStdString(file)).toEncoded().toStdString();
}

// A grey copy of a chart picture by the plain luminance of each pixel. Qt's
// own conversion runs every pixel through a colour-space transform, which
// took longer than drawing and encoding the picture together.
QImage GreyCopy(const QImage& picture) {
    // Converting to RGB32 first lets every scan line be read as QRgb values, whatever format the
    // rendering came in.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QImage grey(source.size(), QImage::Format_Grayscale8);
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = grey.scanLine(y);
        // qGray is Qt's weighted sum of red, green and blue; no colour-space transform is applied.
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<uchar>(qGray(in[x]));
    }
    return grey;
}

// JPEG holds at most this many pixels a side.
constexpr int kJpegLongestSide = 65500;

// As a JPEG; a chart too tall for one (a routine of thousands of statements)
// as a PNG, which has no such limit, so that the page still shows it.
std::string SavePicture(TTempFactory& temps, const QImage& image) {
    // Example: a 900 × 70,000 chart exceeds the limit in height, so it is saved as PNG with
    // default compression (-1). A 900 × 4,000 chart becomes a quality-80 JPEG.
    const bool jpeg = image.width() <= kJpegLongestSide && image.height() <= kJpegLongestSide;
    // The file name is taken before encoding so that the error message can name it.
    const std::string file = temps.TempFile(jpeg ? ".jpg" : ".png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into memory first, so a failed encode throws before SafeWriteFile is
    // ever called.
    if (!GreyCopy(image).save(&buffer, jpeg ? "JPG" : "PNG", jpeg ? 80 : -1))
        throw std::runtime_error("Cannot write the image " + file);
    SafeWriteFile(file, std::string_view(bytes.constData(), bytes.size()));
    return file;
}

}  // namespace

std::vector<std::string> ChartHtmlHeading(const QDateTime& generated,
                                          const std::vector<std::string>& parseErrors) {
    // A default-constructed QLocale is the application's default locale: short date format, long
    // time format.
    const QLocale locale;
    const std::string when = (locale.toString(generated.date(), QLocale::ShortFormat) + " " +
                              locale.toString(generated.time(), QLocale::LongFormat))
                                 .toStdString();
    std::vector<std::string> lines = {
        "<html><title>Brindlewick Nassi Report</title><body><font face=Arial size=2>",
        "<font size=3>Nassi Shneiderman Report<font size=2>, generated " + when + "<p>",
    };
    // Without parse errors the heading is exactly two lines, with no rule.
    if (!parseErrors.empty()) {
        lines.push_back("<b>The source text contain one or more syntactical errors.</b><br>");
        for (const std::string& error : parseErrors)
            lines.push_back(HtmlEscape(error) + "<br>");
        lines.push_back("<hr>");
    }
    return lines;
}

std::vector<std::string> ChartHtmlEntry(TTempFactory& temps, const std::string& name,
                                        const std::string& description, const QImage& picture,
                                        bool cgiMode) {
    // The picture is written before the entry's lines are returned, so each entry adds exactly one
    // new temporary file.
    const std::string image = SavePicture(temps, picture);
    return {"<b>" + HtmlEscape(name) + "</b><br>", HtmlEscape(description) + "<br>",
            "<img src=\"" + ImageReference(image, cgiMode) + "\"><hr>"};
}

std::vector<std::string> ChartHtmlLines(TTempFactory& temps, const std::vector<THtmlChart>& charts,
                                        const QDateTime& generated, bool cgiMode,
                                        const std::vector<std::string>& parseErrors) {
    std::vector<std::string> lines = ChartHtmlHeading(generated, parseErrors);
    // Render runs only when its chart's turn comes, so charts are drawn one after another in the
    // order given.
    for (const THtmlChart& chart : charts)
        for (std::string& line :
             ChartHtmlEntry(temps, chart.Name, chart.Description, chart.Render(), cgiMode))
            lines.push_back(std::move(line));
    return lines;
}

std::string WriteChartHtmlPage(TTempFactory& temps, const std::vector<THtmlChart>& charts,
                               const QDateTime& generated, bool cgiMode,
                               const std::vector<std::string>& parseErrors) {
    // The page's own temporary file is requested before any picture file of the charts.
    const std::string page = temps.TempFile(".html");
    std::string text;
    for (const std::string& line : ChartHtmlLines(temps, charts, generated, cgiMode, parseErrors))
        text += line + "\n";
    SafeWriteFile(page, text);
    return page;
}
