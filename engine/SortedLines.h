#pragma once
// Lines listed in the order of Pascal names (NoCaseLess), lines that compare
// equal in the order they came: what a multiset of strings lists, held in one
// text with a start per line rather than a string and a tree node each (the
// unit summary keeps a line per routine until the unit's output is written).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Whether `a` comes before `b` when the case of the letters A to Z does not
// count (as in SameText). Equal characters are passed without folding: the
// lines compared share long prefixes (a class name).
bool NoCaseLess(std::string_view a, std::string_view b);

class TSortedLines {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TSortedLines* lines, std::size_t index) : Lines(lines), Index(index) {}
        std::string_view operator*() const { return Lines->Line(Lines->Order[Index]); }
        const_iterator& operator++() {
            ++Index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++Index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return Index == other.Index; }

      private:
        const TSortedLines* Lines = nullptr;
        std::size_t Index = 0;
    };

    void insert(std::string_view line);
    bool empty() const { return Starts.empty(); }
    std::size_t size() const { return Starts.size(); }
    // Empties the list and gives its memory back.
    void clear();
    // The lines in their order.
    const_iterator begin() const;
    const_iterator end() const { return {this, Starts.size()}; }

  private:
    std::string_view Line(std::size_t index) const;

    std::string Text;
    std::vector<std::size_t> Starts;  // per line in the order it came: where it starts in Text
    // The lines' indexes in their order, made when they are first listed.
    mutable std::vector<std::uint32_t> Order;
};
