#include "engine/LineList.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The chunks double from the smallest to the largest size, so that a short
// list takes little room and a long one few allocations; a line longer than a
// quarter of the largest chunk gets a chunk of its own size, so that no more
// than a quarter of a chunk stays unused at its end.
constexpr std::size_t kSmallestChunk = 256;
constexpr std::size_t kLargestChunk = 64 * 1024;

}  // namespace

TLineList::TLineList(TLineList&& other) noexcept
    : Chunks(std::move(other.Chunks)),
      Bound(other.Bound),
      KeptMeasure(std::exchange(other.KeptMeasure, 0)),
      Unkept(std::exchange(other.Unkept, {})),
      Starts(std::move(other.Starts)) {}

TLineList& TLineList::operator=(TLineList&& other) noexcept {
    Chunks = std::move(other.Chunks);
    Bound = other.Bound;
    KeptMeasure = std::exchange(other.KeptMeasure, 0);
    Unkept = std::exchange(other.Unkept, {});
    Starts = std::move(other.Starts);
    return *this;
}

TLineList& TLineList::operator=(const TLineList& other) {
    if (this != &other) {
        TLineList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void TLineList::push_back(std::string_view line) {
    if (Bound) {
        const std::size_t measure = Bound->Measure(line);
        // Once a line is left out, every later one is: the lines kept stay
        // the list's first ones.
        if (Unkept.Lines || KeptMeasure > Bound->Limit) {
            ++Unkept.Lines;
            Unkept.Measure += measure;
            return;
        }
        KeptMeasure += measure;
    }
    if (Chunks.empty() || Chunks.back().Capacity - Chunks.back().Used < line.size()) {
        const std::size_t grown =
            Chunks.empty() ? kSmallestChunk : std::min(2 * Chunks.back().Capacity, kLargestChunk);
        const std::size_t capacity =
            line.size() > kLargestChunk / 4 ? line.size() : std::max(grown, line.size());
        // `line` may be a view of this list's text, which stays where it is.
        Chunks.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity, 0, size()});
    }
    TChunk& chunk = Chunks.back();
    if (!line.empty()) std::memcpy(chunk.Text.get() + chunk.Used, line.data(), line.size());
    Starts.push_back(static_cast<std::uint32_t>(chunk.Used));
    chunk.Used += line.size();
}

void TLineList::append(const TLineList& other) {
    const const_iterator last = other.end();
    for (const_iterator line = other.begin(); line != last; ++line)
        push_back(*line);
    Unkept.Lines += other.Unkept.Lines;
    Unkept.Measure += other.Unkept.Measure;
}

void TLineList::clear() {
    std::vector<TChunk>().swap(Chunks);
    std::deque<std::uint32_t>().swap(Starts);
    KeptMeasure = 0;
    Unkept = {};
}

std::string_view TLineList::operator[](std::size_t line) const {
    const auto after = std::upper_bound(
        Chunks.begin(), Chunks.end(), line,
        [](std::size_t index, const TChunk& chunk) { return index < chunk.FirstLine; });
    return LineIn(static_cast<std::size_t>(after - Chunks.begin()) - 1, line);
}

std::string_view TLineList::LineIn(std::size_t chunk, std::size_t line) const {
    const TChunk& holder = Chunks[chunk];
    const bool lastOfChunk = line + 1 == size() ||
                             (chunk + 1 < Chunks.size() && Chunks[chunk + 1].FirstLine == line + 1);
    const std::size_t start = Starts[line];
    const std::size_t end = lastOfChunk ? holder.Used : Starts[line + 1];
    return {holder.Text.get() + start, end - start};
}

bool operator==(const TLineList& list, const std::vector<std::string>& lines) {
    return list.size() == lines.size() && std::equal(list.begin(), list.end(), lines.begin());
}
