#pragma once
// Runs of consecutive declarations whose separators (":" or "=") the second
// pass aligns to one column.

#include <cstddef>
#include <memory>
#include <queue>
#include <string_view>
#include <utility>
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

  private:
    friend class TSymbolDefinitionBlockList;
    std::size_t Slot = 0;  // its place in the list, dropped runs counted
    bool Dropped = false;
};

// The runs of one parse in the order the grammar made them; owns them.
//
// The second pass goes through the text line by line and asks for the run of
// each line, dropping the runs it has passed: the runs that ended are found
// by their last line (a heap) and stepped over in the walk (each dropped run
// points to a later place), so that a pass costs the number of runs times a
// log, whatever the order of their ends. The dropped runs leave the list
// itself when it is next read by place.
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
    // Ends `run` (one of this list) before `line`: it is dropped by the next
    // DropBefore of `line` or later.
    void EndBefore(TSymbolDefinitionBlock& run, int line);
    // Moves the runs by `delta` lines: every run whose first line is at least
    // `delta` (with a negative delta: every run).
    void ShiftLines(int delta);
    void Clear();

    std::size_t Count() const;
    TSymbolDefinitionBlock& operator[](std::size_t index);
    const TSymbolDefinitionBlock& operator[](std::size_t index) const;

  private:
    using TEnd = std::pair<int, std::size_t>;  // last line, slot
    using TEndHeap = std::priority_queue<TEnd, std::vector<TEnd>, std::greater<>>;

    // Takes the runs added since the last call into the heap and the walk.
    void NoteNewRuns();
    // The first run not dropped at `slot` or later; Blocks.size() when none.
    std::size_t LiveFrom(std::size_t slot);
    // Takes the dropped runs out of Blocks and starts the heap afresh.
    void Compact() const;

    mutable std::vector<std::unique_ptr<TSymbolDefinitionBlock>> Blocks;
    // Per slot (and one past the last): itself while the run there is live,
    // else a later slot to go on from.
    mutable std::vector<std::size_t> Next;
    mutable TEndHeap Ends;
    mutable std::size_t Noted = 0;  // runs already in Ends and Next
    mutable std::size_t DroppedCount = 0;
};
