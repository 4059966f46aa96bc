/*
 * Keeps every line in one string with a start offset per line, and sorts only an index list. The
 * list is sorted lazily: insert discards the order, and begin rebuilds it with a stable sort on
 * NoCaseLess, so equal lines keep the order they came in.
 */
#include "engine/SortedLines.h"

#include <algorithm>
#include <numeric>

#include "engine/Utilities.h"

// Folding uses LowerAscii rather than the C library's tolower, an out-of-line
// call per character that would also depend on the locale.
bool NoCaseLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y) return x < y;
    }
    // With an equal folded prefix the shorter comes first ("ab" before "abc"); equal lengths give
    // false both ways, which lets stable_sort keep arrival order.
    return a.size() < b.size();
}

void TSortedLines::insert(std::string_view line) {
    Starts.push_back(Text.size());
    Text += line;
    // An emptied Order no longer matches Starts in size, so the next begin sorts again.
    Order.clear();
}

void TSortedLines::clear() {
    // Swapping with empty containers releases their memory, which clear() on them would keep.
    std::string().swap(Text);
    std::vector<std::size_t>().swap(Starts);
    std::vector<std::uint32_t>().swap(Order);
}

TSortedLines::const_iterator TSortedLines::begin() const {
    // The sizes differ only after an insert; an empty list has both at 0 and sorts nothing.
    if (Order.size() != Starts.size()) {
        Order.resize(Starts.size());
        std::iota(Order.begin(), Order.end(), std::uint32_t{0});
        std::stable_sort(Order.begin(), Order.end(), [this](std::uint32_t a, std::uint32_t b) {
            return NoCaseLess(Line(a), Line(b));
        });
    }
    return {this, 0};
}

std::string_view TSortedLines::Line(std::size_t index) const {
    const std::size_t end = index + 1 < Starts.size() ? Starts[index + 1] : Text.size();
    return std::string_view(Text).substr(Starts[index], end - Starts[index]);
}
