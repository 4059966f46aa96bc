#include "engine/blocks/LineTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/LargePages.h"

TLineTable::TLineTable(std::string_view text) : Text(text) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("A text of 4 GB or more cannot be split into lines");
    const auto breaks = [text](char c) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
    };
    Starts.reserve(std::max(breaks('\n'), breaks('\r')) + 1);
    PreferLargePages(Starts.data(), Starts.capacity() * sizeof(std::uint32_t));
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const auto find = [](const char* from, const char* to, char c) {
        if (from == to) return to;
        const void* found = std::memchr(from, c, static_cast<std::size_t>(to - from));
        return found ? static_cast<const char*>(found) : to;
    };
    // The next LF is searched again only once passed, so that a text of CR
    // line ends is not searched to its end for every line.
    const char* from = begin;
    const char* lf = find(from, end, '\n');
    for (;;) {
        Starts.push_back(static_cast<std::uint32_t>(from - begin));
        if (lf < from) lf = find(from, end, '\n');
        const char* const lineEnd = find(from, lf, '\r');
        if (lineEnd == end) return;
        from = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
    }
}

std::string_view TLineTable::operator[](std::size_t line) const {
    if (!Changed.empty()) {
        const auto changed = Changed.find(line);
        if (changed != Changed.end()) return changed->second;
    }
    const std::size_t begin = Starts[line];
    if (line + 1 == Starts.size()) return Text.substr(begin);
    // The next line begins after this one's break: LF, CR or CR LF.
    const std::size_t next = Starts[line + 1];
    const bool crLf = Text[next - 1] == '\n' && next >= begin + 2 && Text[next - 2] == '\r';
    return Text.substr(begin, next - begin - (crLf ? 2 : 1));
}
