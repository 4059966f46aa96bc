#pragma once
// Measures chart text with a Qt font on a paint device (a widget, an image
// or a printer, whose resolution decides the units). The painter draws with
// the same font and the same text conversion, so what it draws fits what was
// measured.
//
// Shaping text is the costly part of a chart's layout, and a layout asks for
// the same texts again and again (minimum widths, each width step): every
// answer is kept, per text (and wrapping width), for the canvas's lifetime.

#include <QFont>
#include <QString>

#include <string>
#include <unordered_map>

#include "views/ChartCanvas.h"

class QPaintDevice;

class TQtChartCanvas : public IChartCanvas {
  public:
    // `device` may be null: the screen's resolution is used then. The device
    // must outlive the canvas.
    explicit TQtChartCanvas(const QFont& font, QPaintDevice* device = nullptr);

    int TextWidth(const std::string& text, bool bold) const override;
    int LineHeight() const override;
    TTextSize WrappedTextSize(const std::string& text, int width, bool bold) const override;

    const QFont& Font() const { return NormalFont; }
    const QFont& BoldFont() const { return Bold; }
    QPaintDevice* Device() const { return PaintDevice; }

  private:
    QFont NormalFont;
    QFont Bold;
    QPaintDevice* PaintDevice;
    int LineHeightValue;
    mutable std::unordered_map<std::string, int> NormalWidths;
    mutable std::unordered_map<std::string, int> BoldWidths;
    // Keyed by the wrapping width, a NUL and the text.
    mutable std::unordered_map<std::string, TTextSize> WrappedSizes;
};

// A chart text as Qt draws it: UTF-8, with CR LF and CR read as line breaks.
QString ChartQString(const std::string& text);
