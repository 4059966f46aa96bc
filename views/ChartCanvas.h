#pragma once
// What the structure-chart layout needs to know about the surface it draws
// on: how wide and how tall text comes out. The chart window gives its paint
// box's canvas, rendering gives an image's, tests give fixed numbers. A
// canvas answers in its own units (screen, image or printer pixels) and keeps
// no state that a measurement changes.

#include <string>

struct TTextSize {
    int Width = 0;
    int Height = 0;
};

class IChartCanvas {
  public:
    virtual ~IChartCanvas() = default;
    // Width of `text` written on one line, in bold when `bold`.
    virtual int TextWidth(const std::string& text, bool bold) const = 0;
    // Height of one line of text (the height of "X").
    virtual int LineHeight() const = 0;
    // Size of `text` in normal style (bold when `bold`), word-wrapped at `width` (a word wider
    // than `width` stands on its own line and makes the text wider than
    // `width`); line breaks in the text start new lines. The width is that of
    // the widest line. `text` is never empty.
    virtual TTextSize WrappedTextSize(const std::string& text, int width, bool bold) const = 0;
    int WrappedTextHeight(const std::string& text, int width, bool bold = false) const {
        return WrappedTextSize(text, width, bold).Height;
    }
};
