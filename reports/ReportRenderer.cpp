/*
 * Paints laid-out pages with a QPainter. Each placed band is clipped to its visible strip and
 * translated to its corner, then each item is converted from millimetres to device units with
 * per-axis scales and drawn. Every band and every item saves and restores the painter, so fonts,
 * pens, brushes and clips never carry over from one to the next.
 */
#include "reports/ReportRenderer.h"

#include <type_traits>

namespace {
constexpr double kMmPerInch = 25.4;
}

// Example: 300 dpi gives 300 / 25.4 ≈ 11.81 device units per millimetre.
TReportRenderer::TReportRenderer(QPainter& painter, double dotsPerInchX, double dotsPerInchY)
    : painter_(painter), xScale_(dotsPerInchX / kMmPerInch), yScale_(dotsPerInchY / kMmPerInch) {}

QRectF TReportRenderer::ToDevice(const QRectF& mm) const {
    return {mm.x() * xScale_, mm.y() * yScale_, mm.width() * xScale_, mm.height() * yScale_};
}

QPointF TReportRenderer::ToDevice(const QPointF& mm) const {
    return {mm.x() * xScale_, mm.y() * yScale_};
}

QPen TReportRenderer::PenFor(const QColor& color, double widthMm) const {
    // An invalid color means no outline; the width uses the horizontal scale alone, so with
    // unequal resolutions line widths follow x.
    if (!color.isValid()) return Qt::NoPen;
    QPen pen(color);
    pen.setWidthF(widthMm * xScale_);
    return pen;
}

void TReportRenderer::PaintPage(const TReportDocument& document, int index) {
    // at() throws std::out_of_range for an index past the last page.
    for (const TPlacedBand& placed : document.Pages.at(index).Bands)
        PaintBand(placed, document.LeftMm, document.WidthMm);
}

void TReportRenderer::PaintBand(const TPlacedBand& placed, double leftMm, double widthMm) {
    painter_.save();
    const QPointF origin(leftMm, placed.TopMm);
    // The clip uses VisibleMm, so the part of a band the generator cut off at the page bottom is
    // not painted.
    painter_.setClipRect(ToDevice(QRectF(origin, QSizeF(widthMm, placed.VisibleMm))));
    // Translating after clipping lets items keep band-relative millimetres, converted by the same
    // scales.
    painter_.translate(ToDevice(origin));
    for (const TReportItem& item : placed.Band->Items) {
        std::visit(
            [this](const auto& it) {
                using T = std::decay_t<decltype(it)>;
                painter_.save();
                if constexpr (std::is_same_v<T, TReportText>) {
                    painter_.setFont(it.Font);
                    painter_.setPen(it.Color);
                    const QRectF box = ToDevice(it.Box);
                    // IntersectClip narrows the band's clip to the text box, so text that does not
                    // fit is cut at the box.
                    painter_.setClipRect(box, Qt::IntersectClip);
                    painter_.drawText(
                        box, static_cast<int>(it.Alignment) | (it.WordWrap ? Qt::TextWordWrap : 0),
                        it.Text);
                } else if constexpr (std::is_same_v<T, TReportLine>) {
                    painter_.setPen(PenFor(it.Color, it.WidthMm));
                    painter_.drawLine(ToDevice(it.From), ToDevice(it.To));
                } else if constexpr (std::is_same_v<T, TReportShape>) {
                    painter_.setPen(PenFor(it.Pen, it.WidthMm));
                    // A default QBrush has no fill, which leaves the shape empty.
                    painter_.setBrush(it.Fill.isValid() ? QBrush(it.Fill) : QBrush());
                    if (it.Shape == TReportShape::Kind::Ellipse)
                        painter_.drawEllipse(ToDevice(it.Box));
                    else
                        painter_.drawRect(ToDevice(it.Box));
                } else if constexpr (std::is_same_v<T, TReportPolygon>) {
                    painter_.setPen(PenFor(it.Pen, it.WidthMm));
                    painter_.setBrush(it.Fill.isValid() ? QBrush(it.Fill) : QBrush());
                    QPolygonF points;
                    for (const QPointF& p : it.Points)
                        points << ToDevice(p);
                    painter_.drawPolygon(points);
                } else if constexpr (std::is_same_v<T, TReportImage>) {
                    const QRectF box = ToDevice(it.Box);
                    // Example: a 400×200 image in a 100×100 box is drawn 100×50 at the box's
                    // top-left, not centred.
                    const QSizeF size =
                        QSizeF(it.Image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                    painter_.drawImage(QRectF(box.topLeft(), size), it.Image);
                } else if constexpr (std::is_same_v<T, TReportPaint>) {
                    const QRectF box = ToDevice(it.Box);
                    painter_.setClipRect(box, Qt::IntersectClip);
                    // An empty Paint function draws nothing, and the clip keeps custom drawing
                    // inside its box.
                    if (it.Paint) it.Paint(painter_, box);
                }
                painter_.restore();
            },
            item);
    }
    painter_.restore();
}
