/*
 * Sends laid-out reports to devices. PaintReportPages draws a finished document, while
 * StreamReportPages and ForEachReportPage paint each page inside the generator's sink, so only the
 * current page's bands exist at a time. SaveReportPdf streams into a temporary PDF and renames it
 * over the target only on success. RenderReportPages collects the images ForEachReportPage
 * produces, and the naming helpers build titles and footers.
 */
#include "reports/ReportOutput.h"

#include <cstdio>
#include <functional>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include "reports/ReportRenderer.h"

QPageLayout ReportPageLayout(const TReportPageSetup& page) {
    // No device margins are set: the generator offsets bands by the report's own margins.
    return QPageLayout(QPageSize(page.Paper), QPageLayout::Portrait, QMarginsF());
}

void PaintReportPages(const TReportDocument& document, QPainter& painter,
                      QPagedPaintDevice& device) {
    TReportRenderer renderer(painter, device.logicalDpiX(), device.logicalDpiY());
    for (int i = 0; i < static_cast<int>(document.Pages.size()); ++i) {
        // The device starts on its first page, so only later pages need newPage().
        if (i > 0) device.newPage();
        renderer.PaintPage(document, i);
    }
}

TReportOutcome StreamReportPages(const TReport& report, QPainter& painter,
                                 QPagedPaintDevice& device, const std::function<bool()>& begin,
                                 const TPageSink& alsoSee) {
    if (report.Rows) {
        report.Rows->Reset();
        // This is checked before begin(), so an empty report never sets up the device or starts
        // the painter.
        if (report.Rows->IsEmpty()) return TReportOutcome::Empty;
    }
    if (!begin()) return TReportOutcome::Failed;
    TReportRenderer renderer(painter, device.logicalDpiX(), device.logicalDpiY());
    TReportGenerator::Stream(report, [&](const TReportDocument& document, int index) {
        if (index > 0) device.newPage();
        renderer.PaintPage(document, index);
        if (alsoSee) alsoSee(document, index);
    });
    // Ending the painter finishes the output; if that fails, the result is Failed even though
    // every page was painted.
    return painter.end() ? TReportOutcome::Done : TReportOutcome::Failed;
}

QString DocumentName(const QString& title) {
    QString name = title;
    // Example: "Project a/b Units" becomes "Project a b Units.pdf", and simplified() also
    // collapses the doubled blank.
    name.replace(u'/', u' ');
    return name.simplified() + ".pdf";
}

QString ProjectReportTitle(const std::string& projectFile, const QString& suffix) {
    return "Project " + QFileInfo(QString::fromStdString(projectFile)).fileName() + suffix;
}

QString ProjectReportFooter(const std::string& projectFile) {
    return "Project " + QString::fromStdString(projectFile);
}

TReportOutcome SaveReportPdf(const TReport& report, const QString& fileName) {
    // Written into a new file of an unforeseeable name beside the target,
    // created exclusively and written through its own descriptor, then renamed
    // over the target: a link in the target's place is replaced, and a failed
    // write keeps the old file.
    QTemporaryFile temporary(fileName + ".XXXXXX");
    if (!temporary.open()) return TReportOutcome::Failed;
    TReportOutcome outcome = TReportOutcome::Failed;
    {
        QPdfWriter writer(&temporary);
        QPainter painter;
        outcome = StreamReportPages(report, painter, writer, [&] {
            // These settings are made inside begin, so the resolution, page layout and title are
            // in place before the painter opens the first page.
            writer.setResolution(300);
            writer.setPageLayout(ReportPageLayout(report.Page));
            writer.setTitle(report.Title);
            return painter.begin(&writer);
        });
    }
    if (outcome != TReportOutcome::Done) return outcome;
    if (!temporary.flush() || ::rename(QFile::encodeName(temporary.fileName()).constData(),
                                       QFile::encodeName(fileName).constData()) != 0)
        return TReportOutcome::Failed;
    // Only after a successful rename is auto-removal turned off; every earlier return lets the
    // temporary file be deleted.
    temporary.setAutoRemove(false);
    return outcome;
}

std::vector<QImage> RenderReportPages(const TReport& report, double dotsPerInch) {
    std::vector<QImage> images;
    ForEachReportPage(report, dotsPerInch,
                      [&images](const QImage& image) { images.push_back(image); });
    return images;
}

int ForEachReportPage(const TReport& report, double dotsPerInch,
                      const std::function<void(const QImage&)>& take) {
    const QSizeF paperInch = QPageSize(report.Page.Paper).size(QPageSize::Inch);
    // Example: 300 dpi / 0.0254 ≈ 11811 dots per metre, stored so that each image carries its
    // resolution.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    return TReportGenerator::Stream(report, [&](const TReportDocument& document, int i) {
        // The image covers the whole paper: Letter is 8.5 × 11 in, which at 100 dpi gives 850 ×
        // 1100 pixels.
        QImage image(qRound(paperInch.width() * dotsPerInch),
                     qRound(paperInch.height() * dotsPerInch), QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        // RGB32 has no transparency, so the page is filled white before painting.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        TReportRenderer(painter, dotsPerInch, dotsPerInch).PaintPage(document, i);
        painter.end();
        take(image);
    });
}
