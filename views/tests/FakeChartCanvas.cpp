#include "FakeChartCanvas.h"

#include <sstream>

int TFakeChartCanvas::WrappedTextHeight(const std::string& text, int width) const {
    int lines = 0;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        ++lines;
        std::istringstream words(paragraph);
        std::string word;
        int used = 0;
        while (words >> word) {
            const int wordWidth = TextWidth(word, false);
            const int needed = used == 0 ? wordWidth : used + kCharWidth + wordWidth;
            if (used > 0 && needed > width) {
                ++lines;
                used = wordWidth;
            } else {
                used = needed;
            }
        }
    }
    return lines * kLineHeight;
}
