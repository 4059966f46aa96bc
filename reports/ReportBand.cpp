/*
 * Builders for report bands: AddText and Add append items and return the band so that calls chain,
 * and BandFrame makes a rectangle the size of the band.
 */
#include "reports/ReportBand.h"

#include <utility>

TReportBand& TReportBand::AddText(double x, double y, double w, double h, const QString& text,
                                  const QFont& font, Qt::Alignment alignment) {
    TReportText item;
    item.Box = QRectF(x, y, w, h);
    item.Text = text;
    item.Font = font;
    item.Alignment = alignment;
    Items.emplace_back(std::move(item));
    return *this;
}

// The renderer paints items in this order, so a later item draws over an earlier one.
TReportBand& TReportBand::Add(TReportItem item) {
    Items.push_back(std::move(item));
    return *this;
}

// The default black pen and invalid fill are kept, so only an outline is drawn.
TReportShape BandFrame(double widthMm, double heightMm) {
    TReportShape frame;
    frame.Box = QRectF(0, 0, widthMm, heightMm);
    return frame;
}
