#pragma once
// A list of text lines that holds each line once, end to end with the others,
// in chunks of text that are never copied as the list grows: a scope check's
// findings run to hundreds of thousands of short lines, which as strings in
// a vector took 80 bytes each and twice the room while the vector grew.
//
// A line is read as a std::string_view, valid until the list is cleared,
// assigned or destroyed; adding lines leaves the views of earlier ones valid.
//
// A list may be bounded: it then keeps lines only while the lines it keeps
// measure no more than the bound, and of every line after them it keeps only
// the count and the measure. A caller that only needs to know how long the
// whole text would be, once it is longer than it may use, holds no more.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TLineList {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TLineList* list, std::size_t line, std::size_t chunk)
            : List(list), Line(line), Chunk(chunk) {}
        std::string_view operator*() const { return List->LineIn(Chunk, Line); }
        const_iterator& operator++() {
            ++Line;
            if (Chunk + 1 < List->Chunks.size() && List->Chunks[Chunk + 1].FirstLine == Line)
                ++Chunk;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return Line == other.Line; }

      private:
        const TLineList* List = nullptr;
        std::size_t Line = 0;
        std::size_t Chunk = 0;  // the chunk that holds the line
    };

    TLineList() = default;
    TLineList(std::initializer_list<std::string_view> lines) {
        for (const std::string_view line : lines)
            push_back(line);
    }
    TLineList(const TLineList& other) : Bound(other.Bound) { append(other); }
    TLineList(TLineList&& other) noexcept;
    TLineList& operator=(const TLineList& other);
    TLineList& operator=(TLineList&& other) noexcept;
    ~TLineList() = default;

    // How much of a line counts against a bound.
    using TMeasure = std::size_t (*)(std::string_view line);
    struct TBound {
        std::size_t Limit = 0;  // the measure of the lines kept that ends keeping
        TMeasure Measure = nullptr;
    };
    // Bounds the list (or frees it of its bound with {}); set while it is
    // empty. Emptying the list keeps its bound.
    void SetBound(std::optional<TBound> bound) { Bound = bound; }
    // The lines after the kept ones, counted but not kept: from the first
    // line that found the kept ones measuring more than the bound on.
    std::size_t UnkeptLines() const { return Unkept.Lines; }
    // The sum of the measure of the lines not kept.
    std::size_t UnkeptMeasure() const { return Unkept.Measure; }

    // Adds `line` (which may be a view of a line of this list) at the end.
    void push_back(std::string_view line);
    // Adds an empty line.
    void emplace_back() { push_back({}); }
    // Adds the lines of `other` after those of this list, then counts those
    // it did not keep (which it may have only when this list is bounded alike).
    void append(const TLineList& other);
    std::size_t size() const { return Starts.size(); }
    bool empty() const { return Starts.empty(); }
    // Empties the list and gives its memory back; the count of lines not kept
    // starts anew.
    void clear();
    std::string_view operator[](std::size_t line) const;
    // The lines as strings, for a window that keeps a copy of its own.
    std::vector<std::string> Strings() const { return {begin(), end()}; }
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, size(), Chunks.empty() ? 0 : Chunks.size() - 1}; }

    friend bool operator==(const TLineList& list, const std::vector<std::string>& lines);

  private:
    struct TChunk {
        std::unique_ptr<char[]> Text;
        std::size_t Capacity = 0;
        std::size_t Used = 0;
        std::size_t FirstLine = 0;  // the index of the chunk's first line
    };
    // The text of `line`, which chunk `chunk` holds.
    std::string_view LineIn(std::size_t chunk, std::size_t line) const;

    struct TUnkept {
        std::size_t Lines = 0;
        std::size_t Measure = 0;
    };

    std::vector<TChunk> Chunks;
    std::optional<TBound> Bound;
    std::size_t KeptMeasure = 0;  // of the kept lines, while bounded
    TUnkept Unkept;
    // Where each line starts in its chunk; a line ends where the next line
    // of its chunk starts, the last one at the chunk's used size.
    std::deque<std::uint32_t> Starts;
};
