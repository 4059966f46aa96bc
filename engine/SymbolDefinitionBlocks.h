#pragma once
// Runs of consecutive declarations whose separators (":" or "=") the second
// pass aligns to one column.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// One run of consecutive declarations. The grammar adds each declaration line
// as it writes it; the second pass reads the run back to align the separators.
// Lines count in the first-pass text.
class TSymbolDefinitionBlock {
  public:
    // Records a declaration of `name` on `line`: the run starts there when it
    // has no line yet and ends there now; the longest name grows to fit.
    void AddLine(int line, std::string_view name);
    // Lets the run reach `line` without a further name (a declaration that
    // continues over several lines); a run never shrinks, and a run without
    // a declaration stays empty.
    void ExtendTo(int line);

    int LongestName = 0;  // length of the longest name in the run
    int FirstLine = -1;
    int LastLine = -1;
    int Column = -1;       // column of the separator in the current line
    int AlignColumn = -1;  // column the separators are aligned to
    char Separator = ':';
};

// The runs of one parse in the order the grammar made them; owns them.
class TSymbolDefinitionBlockList {
  public:
    // Appends a new, empty run and returns it.
    TSymbolDefinitionBlock& Add();
    // The run that holds `line`: the runs are walked from the first while each
    // holds the line, and the last one so passed answers; null when the first
    // run does not hold it. The second pass drops the runs it has passed, so
    // the run it works on is always the first.
    TSymbolDefinitionBlock* FindForLine(int line);
    // Drops every run that ends before `line`.
    void DropBefore(int line);
    // Moves the runs by `delta` lines: every run whose first line is at least
    // `delta` (with a negative delta: every run).
    void ShiftLines(int delta);
    void Clear() { Blocks.clear(); }

    std::size_t Count() const { return Blocks.size(); }
    TSymbolDefinitionBlock& operator[](std::size_t index) { return *Blocks[index]; }
    const TSymbolDefinitionBlock& operator[](std::size_t index) const { return *Blocks[index]; }

  private:
    std::vector<std::unique_ptr<TSymbolDefinitionBlock>> Blocks;
};
