#pragma once
// What the structure-chart layout needs to know about the surface it draws
// on: how wide and how tall text comes out. The chart window gives its paint
// box's canvas, rendering gives an image's, tests give fixed numbers. A
// canvas answers in its own units (screen, image or printer pixels) and keeps
// no state that a measurement changes.

#include <string>

class IChartCanvas {
  public:
    virtual ~IChartCanvas() = default;
    // Width of `text` written on one line, in bold when `bold`.
    virtual int TextWidth(const std::string& text, bool bold) const = 0;
    // Height of one line of text (the height of "X").
    virtual int LineHeight() const = 0;
    // Height of `text` in normal style, word-wrapped at `width` (a word wider
    // than `width` stands on its own line); line breaks in the text start new
    // lines. `text` is never empty.
    virtual int WrappedTextHeight(const std::string& text, int width) const = 0;
};
