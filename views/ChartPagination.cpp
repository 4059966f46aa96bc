#include "views/ChartPagination.h"

#include <algorithm>

namespace {
bool IsDark(const QImage& image, int x, int row) {
    return qGray(image.pixel(x, row)) < 128;
}
}  // namespace

bool IsHorizontalRule(const QImage& image, int row) {
    const int groups = image.width() / 8;
    if (groups == 0 || row < 0 || row >= image.height()) return false;
    int black = 0;
    for (int g = 0; g < groups; ++g) {
        bool all = true;
        for (int x = g * 8; x < g * 8 + 8 && all; ++x)
            all = IsDark(image, x, row);
        black += all ? 1 : 0;
    }
    return black >= std::max(1, groups * 4 / 5);
}

TChartSlice NextChartSlice(const QImage& image, int firstRow, int headingHeight, int trailerHeight,
                           int room, bool freshPage) {
    const int remaining = image.height() - firstRow;
    // Two rows or fewer are never cut: a part must show one and leave one.
    if (headingHeight + remaining <= room || (freshPage && remaining <= 2))
        return {false, firstRow, remaining, false};
    // At least the heading and two rows (one to show, one to start the next part).
    const int fit = room - headingHeight - trailerHeight;
    if (fit < 2 && !freshPage) return {true, firstRow, 0, false};
    const int lastFitting = firstRow + std::max(fit, 2) - 1;
    int cut = -1;
    for (int row = lastFitting; row > firstRow && cut < 0; --row)
        if (IsHorizontalRule(image, row)) cut = row;
    if (cut < 0) {
        // No rule here: a fresh page may hold it whole or show a rule; only a
        // fresh page cuts at the last row that fits.
        if (!freshPage) return {true, firstRow, 0, false};
        cut = lastFitting;
    }
    return {false, firstRow, cut - firstRow + 1, true};
}
