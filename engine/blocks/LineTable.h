#pragma once
// The lines of a text as the second pass reads them. A unit of short lines
// has tens of millions of them, so the table keeps the start of only every
// kStride-th line; a line between two kept starts is found by reading on from
// the kept start before it, or from the line read last: the pass reads its
// lines mostly in order, each one found from the one before. A line ends at
// its break: CR LF, LF and CR each end a line, and the text after the last
// line end is a line too (as SplitLineViews splits). A line the pass changes
// (cut at its front, or made anew) is kept as a view of its own, which must
// outlive the table, as the text must.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

class TLineTable {
  public:
    // Throws std::length_error for a text of 4 GB or more.
    explicit TLineTable(std::string_view text);

    std::size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    std::string_view operator[](std::size_t line) const;
    // From now on `line` reads as `text`.
    void Set(std::size_t line, std::string_view text) { Changed[line] = text; }
    // Where `line` begins in the text the table was made of.
    std::size_t StartOf(std::size_t line) const { return Locate(line).Start; }

  private:
    static constexpr std::size_t kStride = 64;

    // A line of the text: where it begins, where its break begins and where
    // the next line begins (the text's end for the last line).
    struct TPlace {
        std::size_t Line = 0;
        std::size_t Start = 0;
        std::size_t End = 0;
        std::size_t Next = 0;
    };
    TPlace LineAt(std::size_t line, std::size_t start) const;
    const TPlace& Locate(std::size_t line) const;

    std::string_view Text;
    std::size_t Count = 0;
    std::vector<std::uint32_t> Starts;  // of the lines 0, kStride, 2 kStride, ...
    std::map<std::size_t, std::string_view> Changed;
    mutable TPlace Last;  // the line found last
};
