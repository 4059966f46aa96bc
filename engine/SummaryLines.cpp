#include "engine/SummaryLines.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "engine/Utilities.h"

namespace {

// Appends `value` right-aligned in `width` characters, as "%*d" would.
void AppendRightAligned(std::string& line, int value, std::size_t width) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < width) line.append(width - length, ' ');
    line.append(digits, length);
}

}  // namespace

namespace {

// Compares `a` and `b` as far as the shorter goes, the case of the letters A
// to Z not counting: negative when `a` comes first there, positive when `b`
// does, 0 when they agree. Folding uses LowerAscii rather than the C
// library's tolower, an out-of-line call per character that would also
// depend on the locale.
int FoldedOrder(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

bool NoCaseLess(std::string_view a, std::string_view b) {
    const int order = FoldedOrder(a, b);
    return order != 0 ? order < 0 : a.size() < b.size();
}

// Lines decide by their names where the names differ in a letter other than
// by its case: both lines begin with two blanks and the name. Only names of
// which one begins with the other are decided by their lines.
bool TSummaryLines::LineBefore(std::size_t a, std::size_t b, std::string& lineA,
                               std::string& lineB) const {
    const int order = FoldedOrder(Name(a), Name(b));
    if (order != 0) return order < 0;
    MakeLine(a, lineA);
    MakeLine(b, lineB);
    return NoCaseLess(lineA, lineB);
}

std::string_view TSummaryLines::Name(std::size_t index) const {
    const std::size_t end =
        index + 1 < Entries.size() ? Entries[index + 1].NameStart : Names.size();
    return std::string_view(Names).substr(Entries[index].NameStart, end - Entries[index].NameStart);
}

void TSummaryLines::insert(std::string_view name, int share, int complexity) {
    Entries.push_back({Names.size(), share, complexity});
    Names += name;
    Order.clear();
}

void TSummaryLines::clear() {
    std::string().swap(Names);
    std::vector<TEntry>().swap(Entries);
    std::vector<std::uint32_t>().swap(Order);
}

// The name in 61 columns, the comment share and the complexity; at most 511
// characters. Built by hand, as a formatted print cost more than the rest of
// a routine's measuring.
void TSummaryLines::MakeLine(std::size_t index, std::string& line) const {
    constexpr std::size_t kNameEnd = 2 + 61;
    constexpr std::size_t kMaxLength = 511;
    const TEntry& entry = Entries[index];
    line.clear();
    line.append("  ").append(Name(index));
    if (line.size() < kNameEnd) line.resize(kNameEnd, ' ');
    line += ' ';
    AppendRightAligned(line, entry.Share, 2);
    line += "% ";
    AppendRightAligned(line, entry.Complexity, 3);
    if (line.size() > kMaxLength) line.resize(kMaxLength);
}

TSummaryLines::const_iterator TSummaryLines::begin() const {
    if (Order.size() != Entries.size()) {
        Order.resize(Entries.size());
        std::iota(Order.begin(), Order.end(), std::uint32_t{0});
        std::string a, b;
        std::stable_sort(Order.begin(), Order.end(),
                         [&](std::uint32_t x, std::uint32_t y) { return LineBefore(x, y, a, b); });
    }
    return {this, 0};
}

std::string TSummaryLines::const_iterator::operator*() const {
    std::string line;
    Lines->MakeLine(Lines->Order[Index], line);
    return line;
}
