#include "ListSearch.h"

int FindNextCaption(const QStringList& captions, int focused, const QString& text) {
    const int count = static_cast<int>(captions.size());
    const int start = focused < 0 || focused >= count ? 0 : focused + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        if (captions[index].contains(text, Qt::CaseInsensitive)) return index;
    }
    return -1;
}
