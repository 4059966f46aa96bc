#pragma once
// The filter language of the bug window, parsed into a tree and evaluated on
// rows by this class; a filter text never becomes SQL. The grammar:
//   filter     := or
//   or         := and { "or" and }
//   and        := not { "and" not }
//   not        := "not" not | primary
//   primary    := "(" or ")" | field compare
//   compare    := ("=" | "<>" | "<" | ">" | "<=" | ">=") literal
//               | "like" string | "is" ["not"] "null"
//   literal    := number | string   (strings in single quotes, '' for a quote)
// Keywords and field names are matched without letter case; a field must be a
// column of the table the filter is made for. Comparisons with a null field
// are false. A number against a number column compares as numbers, anything
// else as text without letter case; "like" takes % for any run of characters
// and _ for one character.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/Record.h"
#include "database/TableDefinitions.h"

// Thrown for a filter text that does not parse; the message says where.
class TFilterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TFilterNode;

class TRowFilter {
  public:
    // Parses `text` for the columns of `table`; throws TFilterError. An empty
    // or blank text is the filter that passes every row.
    TRowFilter(const std::string& text, const TTableDef& table);
    ~TRowFilter();
    TRowFilter(TRowFilter&&) noexcept;
    TRowFilter& operator=(TRowFilter&&) noexcept;

    bool Accepts(const TRecord& row) const;
    const std::string& Text() const { return text_; }

    // Whether `text` parses for `table` (the message of the error otherwise).
    static std::string Check(const std::string& text, const TTableDef& table);

  private:
    std::string text_;
    std::shared_ptr<const TFilterNode> root_;
};

// The rows of `rows` that pass `filter`, in their order.
std::vector<TRecord> FilterRows(const std::vector<TRecord>& rows, const TRowFilter& filter);
