#include "ui/kit/ReportPrinting.h"

#include <algorithm>

#include <QLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

#include "reports/ReportToolTips.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/PreviewToolTips.h"

TReportOutcome PrintDocument(const TReportDocument& document, QPrinter& printer) {
    if (document.Pages.empty()) return TReportOutcome::Empty;
    printer.setFullPage(true);
    printer.setPageLayout(ReportPageLayout(document.Page));
    printer.setDocName(DocumentName(document.Title));
    QPainter painter;
    if (!painter.begin(&printer)) return TReportOutcome::Failed;
    PaintReportPages(document, painter, printer);
    return painter.end() ? TReportOutcome::Done : TReportOutcome::Failed;
}

namespace {

TReportOutcome PrintPages(const TReport& report, QPrinter& printer, const TPageSink& alsoSee) {
    QPainter painter;
    return StreamReportPages(
        report, painter, printer,
        [&] {
            printer.setFullPage(true);
            printer.setPageLayout(ReportPageLayout(report.Page));
            printer.setDocName(DocumentName(report.Title));
            return painter.begin(&printer);
        },
        alsoSee);
}

// The preview would open two thirds of the screen wide, where its tool bar
// puts its last buttons, Print among them, behind its extension button: it
// opens as wide as its tool bar, as far as the screen allows, and two thirds
// of the screen high (a size set before it shows replaces Qt's whole).
void widenToToolBar(QWidget& preview) {
    const auto* bar = preview.findChild<QToolBar*>();
    if (!bar || !preview.layout()) return;
    const QMargins margins = preview.layout()->contentsMargins();
    const int wanted = bar->sizeHint().width() + margins.left() + margins.right();
    const QMargins frame = FrameMargins(&preview);
    const QRect area = preview.screen()->availableGeometry();
    const int room = area.width() - frame.left() - frame.right();
    if (wanted > preview.width())
        preview.resize(std::min(wanted, room), std::max(preview.height(), area.height() * 2 / 3));
}

}  // namespace

TReportOutcome PreviewReport(const TReport& report, QWidget* parent) {
    if (report.Rows) {
        report.Rows->Reset();
        if (report.Rows->IsEmpty()) return TReportOutcome::Empty;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DocumentName(report.Title));
    printer.setPageLayout(ReportPageLayout(report.Page));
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
    widenToToolBar(dialog);
    // A preview is a document the user reads beside his windows, not a question.
    OpenAsToolWindow(&dialog);
    dialog.exec();
    return TReportOutcome::Done;
}
