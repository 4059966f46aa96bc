/*
 * Records, per page, the millimetre boxes of texts that carry a tool tip, clipped to what each
 * band shows, and answers which tip lies under a point; where boxes overlap, the one collected
 * first wins.
 */
#include "reports/ReportToolTips.h"

#include <variant>

void TReportToolTips::Collect(const TReportDocument& document, int index) {
    if (static_cast<int>(Pages.size()) <= index) Pages.resize(index + 1);
    std::vector<TArea>& areas = Pages[index];
    for (const TPlacedBand& placed : document.Pages.at(index).Bands) {
        const QPointF origin(document.LeftMm, placed.TopMm);
        const QRectF shown(origin, QSizeF(document.WidthMm, placed.VisibleMm));
        for (const TReportItem& item : placed.Band->Items) {
            const auto* text = std::get_if<TReportText>(&item);
            if (!text || text->ToolTip.isEmpty()) continue;
            // A text's box is relative to its band's top-left corner; intersecting with the band's
            // shown part drops whatever a clipped band hides.
            const QRectF box = text->Box.translated(origin) & shown;
            if (!box.isEmpty()) areas.push_back({box, text->ToolTip});
        }
    }
}

QString TReportToolTips::At(int index, QPointF pointMm) const {
    if (index < 0 || index >= static_cast<int>(Pages.size())) return {};
    for (const TArea& area : Pages[index])
        if (area.BoxMm.contains(pointMm)) return area.Text;
    return {};
}
