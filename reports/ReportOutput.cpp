#include "reports/ReportOutput.h"

#include <functional>

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "reports/PreviewToolTips.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportToolTips.h"

namespace {

QPageLayout PageLayoutOf(const TReportPageSetup& page) {
    // The bands carry their own margins; the device's page is the whole paper.
    return QPageLayout(QPageSize(page.Paper), QPageLayout::Portrait, QMarginsF());
}

// Paints every page on a paged device whose painter is active.
void PaintPages(const TReportDocument& document, QPainter& painter, QPagedPaintDevice& device) {
    TReportRenderer renderer(painter, device.logicalDpiX(), device.logicalDpiY());
    for (int i = 0; i < static_cast<int>(document.Pages.size()); ++i) {
        if (i > 0) device.newPage();
        renderer.PaintPage(document, i);
    }
}

// Generates the report page by page and paints each page as it is complete,
// so that no more than one page's bands are held at a time. The page set-up
// and title are known before the first page. `alsoSee`, when given, is shown
// each page after it is painted.
TReportOutcome StreamPages(const TReport& report, QPainter& painter, QPagedPaintDevice& device,
                           const std::function<bool()>& begin, const TPageSink& alsoSee = {}) {
    if (report.Rows) {
        report.Rows->Reset();
        if (report.Rows->IsEmpty()) return TReportOutcome::Empty;
    }
    if (!begin()) return TReportOutcome::Failed;
    TReportRenderer renderer(painter, device.logicalDpiX(), device.logicalDpiY());
    TReportGenerator::Stream(report, [&](const TReportDocument& document, int index) {
        if (index > 0) device.newPage();
        renderer.PaintPage(document, index);
        if (alsoSee) alsoSee(document, index);
    });
    return painter.end() ? TReportOutcome::Done : TReportOutcome::Failed;
}

}  // namespace

QString DocumentName(const QString& title) {
    QString name = title;
    name.replace(u'/', u' ');
    return name.simplified() + ".pdf";
}

TReportOutcome PrintDocument(const TReportDocument& document, QPrinter& printer) {
    if (document.Pages.empty()) return TReportOutcome::Empty;
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutOf(document.Page));
    printer.setDocName(DocumentName(document.Title));
    QPainter painter;
    if (!painter.begin(&printer)) return TReportOutcome::Failed;
    PaintPages(document, painter, printer);
    return painter.end() ? TReportOutcome::Done : TReportOutcome::Failed;
}

namespace {

TReportOutcome PrintPages(const TReport& report, QPrinter& printer, const TPageSink& alsoSee) {
    QPainter painter;
    return StreamPages(
        report, painter, printer,
        [&] {
            printer.setFullPage(true);
            printer.setPageLayout(PageLayoutOf(report.Page));
            printer.setDocName(report.Title);
            return painter.begin(&printer);
        },
        alsoSee);
}

}  // namespace

TReportOutcome PrintReport(const TReport& report, QPrinter& printer) {
    return PrintPages(report, printer, {});
}

TReportOutcome SaveReportPdf(const TReport& report, const QString& fileName) {
    QPdfWriter writer(fileName);
    QPainter painter;
    return StreamPages(report, painter, writer, [&] {
        writer.setResolution(300);
        writer.setPageLayout(PageLayoutOf(report.Page));
        writer.setTitle(report.Title);
        return painter.begin(&writer);
    });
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
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    return TReportGenerator::Stream(report, [&](const TReportDocument& document, int i) {
        QImage image(qRound(paperInch.width() * dotsPerInch),
                     qRound(paperInch.height() * dotsPerInch), QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        TReportRenderer(painter, dotsPerInch, dotsPerInch).PaintPage(document, i);
        painter.end();
        take(image);
    });
}

TReportOutcome PreviewReport(const TReport& report, QWidget* parent) {
    if (report.Rows) {
        report.Rows->Reset();
        if (report.Rows->IsEmpty()) return TReportOutcome::Empty;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DocumentName(report.Title));
    printer.setPageLayout(
        QPageLayout(QPageSize(report.Page.Paper), QPageLayout::Portrait, QMarginsF()));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(report.Title);
    TReportToolTips tips;
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&report, &tips](QPrinter* target) {
            tips.Clear();
            PrintPages(report, *target, [&tips](const TReportDocument& document, int index) {
                tips.Collect(document, index);
            });
        });
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
        preview->setZoomFactor(report.Page.Zoom / 100.0);
        ShowReportToolTips(*preview, tips, printer.resolution() / 25.4);
    }
    dialog.exec();
    return TReportOutcome::Done;
}
