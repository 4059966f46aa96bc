#pragma once
// One band of a banded report: a strip across the printable width of a page
// with a fixed height and the things drawn in it. Every position and size is
// in millimetres from the band's top-left corner; the renderer turns them into
// device units, so one band prints alike on the preview, a printer, a PDF file
// and a page image. Fonts are given in points.

#include <functional>
#include <variant>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>

// Text inside a box: aligned and, with WordWrap, broken into lines that stay
// inside the box; whatever does not fit is clipped at the box.
struct TReportText {
    QRectF Box;
    QString Text;
    QFont Font;
    QColor Color = Qt::black;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool WordWrap = false;
    // Shown by the print preview while the pointer rests on the box (empty:
    // none); paper has no use for it.
    QString ToolTip = {};
};

struct TReportLine {
    QPointF From;
    QPointF To;
    QColor Color = Qt::black;
    double WidthMm = 0.2;
};

// A rectangle or an ellipse inside `Box`: outlined when `Pen` is valid, filled
// when `Fill` is valid. A frame is a rectangle without a fill.
struct TReportShape {
    enum class Kind { Rectangle, Ellipse };
    Kind Shape = Kind::Rectangle;
    QRectF Box;
    QColor Pen = Qt::black;
    QColor Fill;
    double WidthMm = 0.2;
};

struct TReportPolygon {
    QPolygonF Points;
    QColor Pen = Qt::black;
    QColor Fill;
    double WidthMm = 0.2;
};

// A picture scaled into `Box`, keeping its aspect ratio.
struct TReportImage {
    QRectF Box;
    QImage Image;
};

// Free painting (a chart, a diagram): called with the painter and the box in
// device units; the painter is clipped to the box.
struct TReportPaint {
    QRectF Box;
    std::function<void(QPainter&, const QRectF& deviceBox)> Paint;
};

using TReportItem = std::variant<TReportText, TReportLine, TReportShape, TReportPolygon,
                                 TReportImage, TReportPaint>;

struct TReportBand {
    double HeightMm = 0;
    std::vector<TReportItem> Items;
    // A detail band that goes at the top of a fresh page even where it would fit below the band
    // before it: the next piece of a picture cut across pages.
    bool StartsPage = false;

    // The usual boxed text: `text` in `font` inside the box at (x, y), w x h.
    TReportBand& AddText(double x, double y, double w, double h, const QString& text,
                         const QFont& font,
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    TReportBand& Add(TReportItem item);
};

// A frame around the whole band (a rectangle without fill), a common item.
TReportShape BandFrame(double widthMm, double heightMm);
