#pragma once
// The lines of a text as the second pass reads them, in a quarter of the room
// of a view per line: a unit of short lines has tens of millions of them. Only
// the start of each line is kept; its end is where the next line's break
// begins. CR LF, LF and CR each end a line, and the text after the last line
// end is a line too (as SplitLineViews splits). A line the pass changes (cut
// at its front, or made anew) is kept as a view of its own, which must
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

    std::size_t size() const { return Starts.size(); }
    bool empty() const { return Starts.empty(); }
    std::string_view operator[](std::size_t line) const;
    // From now on `line` reads as `text`.
    void Set(std::size_t line, std::string_view text) { Changed[line] = text; }
    // Where `line` begins in the text the table was made of.
    std::size_t StartOf(std::size_t line) const { return Starts[line]; }

  private:
    std::string_view Text;
    std::vector<std::uint32_t> Starts;
    std::map<std::size_t, std::string_view> Changed;
};
