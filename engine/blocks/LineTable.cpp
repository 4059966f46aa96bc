/*
 * Lets a text be read line by line without copying it. The constructor counts the lines and
 * records the start offset of every kStride-th line. Locate reaches any other line by walking
 * forward from the nearest recorded start, or from the cached Last when that is closer. Entries in
 * Changed override the text's lines.
 */
#include "engine/blocks/LineTable.h"

#include <limits>
#include <stdexcept>

namespace {

// Where the line that begins at `from` ends: its first CR or LF, or `end`.
const char* LineEnd(const char* from, const char* end) {
    while (from != end && *from != '\n' && *from != '\r')
        ++from;
    return from;
}

}  // namespace

TLineTable::TLineTable(std::string_view text) : Text(text) {
    // Starts holds 32-bit offsets, so a text whose size reaches their maximum is refused.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("A text of 4 GB or more cannot be split into lines");
    std::size_t start = 0;
    for (;;) {
        if (Count % kStride == 0) Starts.push_back(static_cast<std::uint32_t>(start));
        const TPlace place = LineAt(Count, start);
        ++Count;
        // Only a line reaching the text's end stops the loop, so "a\n" yields two lines, the
        // second empty.
        if (place.End == text.size()) break;
        start = place.Next;
    }
    Last = LineAt(0, 0);
}

TLineTable::TPlace TLineTable::LineAt(std::size_t line, std::size_t start) const {
    const char* const begin = Text.data();
    const char* const end = LineEnd(begin + start, begin + Text.size());
    TPlace place{line, start, static_cast<std::size_t>(end - begin), Text.size()};
    if (place.End < Text.size())
        place.Next =
            place.End + (*end == '\r' && place.End + 1 < Text.size() && end[1] == '\n' ? 2 : 1);
    return place;
}

const TLineTable::TPlace& TLineTable::Locate(std::size_t line) const {
    // Going backwards or into another stretch restarts at that stretch's recorded start; otherwise
    // it walks on from the cached line.
    if (line < Last.Line || line / kStride != Last.Line / kStride) {
        const std::size_t kept = line / kStride;
        Last = LineAt(kept * kStride, Starts[kept]);
    }
    while (Last.Line < line)
        Last = LineAt(Last.Line + 1, Last.Next);
    return Last;
}

std::string_view TLineTable::operator[](std::size_t line) const {
    if (!Changed.empty()) {
        const auto changed = Changed.find(line);
        if (changed != Changed.end()) return changed->second;
    }
    const TPlace& place = Locate(line);
    return Text.substr(place.Start, place.End - place.Start);
}
