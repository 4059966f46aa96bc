#include "ChartHtmlPage.h"

#include <stdexcept>

#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include "SafeFile.h"
#include "TempFactory.h"
#include "Utilities.h"

namespace {

std::string ImageReference(const std::string& file, bool cgiMode) {
    if (cgiMode)
        return "/wickam/tmp/" + QFileInfo(QString::fromStdString(file)).fileName().toStdString();
    return QUrl::fromLocalFile(QString::fromStdString(file)).toEncoded().toStdString();
}

std::string SaveJpeg(TTempFactory& temps, const QImage& image) {
    const std::string file = temps.TempFile(".jpg");
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (!grey.save(QString::fromStdString(file), "JPG", 80))
        throw std::runtime_error("Cannot write the image " + file);
    return file;
}

}  // namespace

std::vector<std::string> ChartHtmlLines(TTempFactory& temps, const std::vector<THtmlChart>& charts,
                                        const QDateTime& generated, bool cgiMode,
                                        const std::vector<std::string>& parseErrors) {
    const QLocale locale;
    const std::string when = (locale.toString(generated.date(), QLocale::ShortFormat) + " " +
                              locale.toString(generated.time(), QLocale::LongFormat))
                                 .toStdString();
    std::vector<std::string> lines = {
        "<html><title>Brindlewick Nassi Report</title><body><font face=Arial size=2>",
        "<font size=3>Nassi Shneiderman Report<font size=2>, generated " + when + "<p>",
    };
    if (!parseErrors.empty()) {
        lines.push_back("<b>The source text contain one or more syntactical errors.</b><br>");
        for (const std::string& error : parseErrors)
            lines.push_back(HtmlEscape(error) + "<br>");
        lines.push_back("<hr>");
    }
    for (const THtmlChart& chart : charts) {
        const std::string image = SaveJpeg(temps, chart.Render());
        lines.push_back("<b>" + HtmlEscape(chart.Name) + "</b><br>");
        lines.push_back(HtmlEscape(chart.Description) + "<br>");
        lines.push_back("<img src=\"" + ImageReference(image, cgiMode) + "\"><hr>");
    }
    return lines;
}

std::string WriteChartHtmlPage(TTempFactory& temps, const std::vector<THtmlChart>& charts,
                               const QDateTime& generated, bool cgiMode,
                               const std::vector<std::string>& parseErrors) {
    const std::string page = temps.TempFile(".html");
    std::string text;
    for (const std::string& line : ChartHtmlLines(temps, charts, generated, cgiMode, parseErrors))
        text += line + "\n";
    SafeWriteCompanion(page, text);
    return page;
}
