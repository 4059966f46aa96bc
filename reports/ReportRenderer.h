#pragma once
// Paints the pages of a generated report with QPainter. The painter's device
// decides the resolution: millimetres are turned into its pixels, fonts keep
// their point sizes. The caller begins and ends the painting and moves to the
// next page of a paged device.

#include <QPainter>

#include "reports/ReportGenerator.h"

class TReportRenderer {
  public:
    TReportRenderer(QPainter& painter, double dotsPerInchX, double dotsPerInchY);

    // Draws page `index` of `document` with the page's top-left corner at the
    // device's origin.
    void PaintPage(const TReportDocument& document, int index);

  private:
    void PaintBand(const TPlacedBand& placed, double leftMm, double widthMm);
    QRectF ToDevice(const QRectF& mm) const;
    QPointF ToDevice(const QPointF& mm) const;
    QPen PenFor(const QColor& color, double widthMm) const;

    QPainter& painter_;
    double xScale_;
    double yScale_;
};
