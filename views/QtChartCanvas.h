#pragma once
// Measures chart text with a Qt font on a paint device (a widget, an image
// or a printer, whose resolution decides the units). The painter draws with
// the same font and the same text conversion, so what it draws fits what was
// measured.

#include <QFont>
#include <QString>

#include "ChartCanvas.h"

class QPaintDevice;

class TQtChartCanvas : public IChartCanvas {
  public:
    // `device` may be null: the screen's resolution is used then. The device
    // must outlive the canvas.
    explicit TQtChartCanvas(const QFont& font, QPaintDevice* device = nullptr);

    int TextWidth(const std::string& text, bool bold) const override;
    int LineHeight() const override;
    int WrappedTextHeight(const std::string& text, int width) const override;

    const QFont& Font() const { return NormalFont; }
    const QFont& BoldFont() const { return Bold; }
    QPaintDevice* Device() const { return PaintDevice; }

  private:
    QFont NormalFont;
    QFont Bold;
    QPaintDevice* PaintDevice;
};

// A chart text as Qt draws it: UTF-8, with CR LF and CR read as line breaks.
QString ChartQString(const std::string& text);
