#pragma once
// The unit summary of the file header: a line per measured routine (its name
// in 61 columns, the comment share and the complexity), listed in the order of
// Pascal names (NoCaseLess), lines that compare equal in the order they came.
// A unit of many routines keeps it until its output is written, so each
// routine keeps its name and its two figures, and a line is made only when
// it is compared or listed.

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

class TSummaryLines {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = std::string;

        const_iterator() = default;
        const_iterator(const TSummaryLines* lines, std::size_t index)
            : Lines(lines), Index(index) {}
        std::string operator*() const;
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
        const TSummaryLines* Lines = nullptr;
        std::size_t Index = 0;
    };

    // Adds the line of the routine `name` with its comment share (percent)
    // and complexity.
    void insert(std::string_view name, int share, int complexity);
    bool empty() const { return Entries.empty(); }
    std::size_t size() const { return Entries.size(); }
    // Empties the list and gives its memory back.
    void clear();
    // The lines in their order.
    const_iterator begin() const;
    const_iterator end() const { return {this, Entries.size()}; }

  private:
    struct TEntry {
        std::size_t NameStart = 0;  // in Names; the name ends where the next one starts
        int Share = 0;
        int Complexity = 0;
    };
    // Makes the line of the `index`th entry (in the order they came) in `line`.
    void MakeLine(std::size_t index, std::string& line) const;
    std::string_view Name(std::size_t index) const;
    // Whether the line of entry `a` comes before that of entry `b`; `lineA`
    // and `lineB` are room to make the lines in.
    bool LineBefore(std::size_t a, std::size_t b, std::string& lineA, std::string& lineB) const;

    std::string Names;
    std::vector<TEntry> Entries;  // in the order they came
    // The entries' indexes in the order of their lines, made when they are
    // first listed.
    mutable std::vector<std::uint32_t> Order;
};
