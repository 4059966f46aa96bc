/*
 * Two linear searches over caption lists, both comparing by QString::contains or an exact compare.
 */
#include "shell/core/ListSearch.h"

int FindNextCaption(const QStringList& captions, int focused, const QString& text) {
    const int count = static_cast<int>(captions.size());
    // With 5 items and focused 4, start is 5, the walk visits 0,1,2,3 and then 4 last. An empty
    // list skips the loop and gives -1.
    const int start = focused < 0 || focused >= count ? 0 : focused + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        if (captions[index].contains(text, Qt::CaseInsensitive)) return index;
    }
    return -1;
}

int FindNextRow(const QStringList& values, int current, const QString& text, bool down,
                bool wholeWord, bool matchCase) {
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int step = down ? 1 : -1;
    // `current` may be -1 going down, or the row count going up, to include the first or the last
    // row.
    for (int row = current + step; row >= 0 && row < values.size(); row += step) {
        const bool hit = wholeWord ? values[row].compare(text, sensitivity) == 0
                                   : values[row].contains(text, sensitivity);
        if (hit) return row;
    }
    return -1;
}
