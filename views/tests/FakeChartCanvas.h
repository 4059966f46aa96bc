#pragma once
// A canvas with fixed text sizes, independent of fonts: every character is
// 5 units wide (6 in bold), a line is 10 units high, and wrapping breaks
// greedily at blanks; a wrapped text is as wide as its widest line.

#include <string>

#include "views/ChartCanvas.h"

class TFakeChartCanvas : public IChartCanvas {
  public:
    static constexpr int kCharWidth = 5;
    static constexpr int kBoldCharWidth = 6;
    static constexpr int kLineHeight = 10;

    int TextWidth(const std::string& text, bool bold) const override {
        return static_cast<int>(text.size()) * (bold ? kBoldCharWidth : kCharWidth);
    }
    int LineHeight() const override { return kLineHeight; }
    TTextSize WrappedTextSize(const std::string& text, int width, bool bold) const override;
};
