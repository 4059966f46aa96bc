#include "ReportOutput.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "ReportRenderer.h"

namespace {

QPageLayout PageLayoutOf(const TReportDocument& document) {
    // The bands carry their own margins; the device's page is the whole paper.
    return QPageLayout(QPageSize(document.Page.Paper), QPageLayout::Portrait, QMarginsF());
}

// Paints every page on a paged device whose painter is active.
void PaintPages(const TReportDocument& document, QPainter& painter, QPagedPaintDevice& device) {
    TReportRenderer renderer(painter, device.logicalDpiX(), device.logicalDpiY());
    for (int i = 0; i < static_cast<int>(document.Pages.size()); ++i) {
        if (i > 0) device.newPage();
        renderer.PaintPage(document, i);
    }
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
    printer.setPageLayout(PageLayoutOf(document));
    printer.setDocName(DocumentName(document.Title));
    QPainter painter;
    if (!painter.begin(&printer)) return TReportOutcome::Failed;
    PaintPages(document, painter, printer);
    return painter.end() ? TReportOutcome::Done : TReportOutcome::Failed;
}

TReportOutcome PrintReport(const TReport& report, QPrinter& printer) {
    return PrintDocument(TReportGenerator::Generate(report), printer);
}

TReportOutcome SaveReportPdf(const TReport& report, const QString& fileName) {
    const TReportDocument document = TReportGenerator::Generate(report);
    if (document.Pages.empty()) return TReportOutcome::Empty;
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setPageLayout(PageLayoutOf(document));
    writer.setTitle(document.Title);
    QPainter painter;
    if (!painter.begin(&writer)) return TReportOutcome::Failed;
    PaintPages(document, painter, writer);
    return painter.end() ? TReportOutcome::Done : TReportOutcome::Failed;
}

std::vector<QImage> RenderReportPages(const TReport& report, double dotsPerInch) {
    const TReportDocument document = TReportGenerator::Generate(report);
    std::vector<QImage> images;
    const QSizeF paperInch = QPageSize(document.Page.Paper).size(QPageSize::Inch);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    for (int i = 0; i < static_cast<int>(document.Pages.size()); ++i) {
        QImage image(qRound(paperInch.width() * dotsPerInch),
                     qRound(paperInch.height() * dotsPerInch), QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        TReportRenderer(painter, dotsPerInch, dotsPerInch).PaintPage(document, i);
        painter.end();
        images.push_back(std::move(image));
    }
    return images;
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
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { PrintReport(report, *target); });
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
        preview->setZoomFactor(report.Page.Zoom / 100.0);
    dialog.exec();
    return TReportOutcome::Done;
}
