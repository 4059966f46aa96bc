/*
 * Measures wrapped text by placing words greedily; each newline-separated paragraph takes at least
 * one line.
 */
#include "views/tests/FakeChartCanvas.h"

#include <algorithm>
#include <sstream>

TTextSize TFakeChartCanvas::WrappedTextSize(const std::string& text, int width, bool bold) const {
    int lines = 0;
    int widest = 0;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        ++lines;
        std::istringstream words(paragraph);
        std::string word;
        int used = 0;
        while (words >> word) {
            const int wordWidth = TextWidth(word, bold);
            // A later word costs one blank plus itself: at width 20, "ab cd" needs 25, so "cd"
            // starts a second line, giving 10 by 20; a first word that is too wide still stays on
            // its line.
            const int needed =
                used == 0 ? wordWidth : used + (bold ? kBoldCharWidth : kCharWidth) + wordWidth;
            if (used > 0 && needed > width) {
                ++lines;
                widest = std::max(widest, used);
                used = wordWidth;
            } else {
                used = needed;
            }
        }
        widest = std::max(widest, used);
    }
    // An empty text has no paragraph, so its size is 0 by 0.
    return {widest, lines * kLineHeight};
}
