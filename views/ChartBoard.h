#pragma once
// The surface the structure charts of one parse lie on: it stands for the
// chart window's paint box and its two parallel lists, the chart names and
// the chart roots (same order; names may repeat, as overloaded routines share
// theirs, so a chart is always chosen by its index).
//
// The board owns every block created on it and frees them all with itself.
// It lends blocks the canvas they measure with, the client width a new chart
// or continuation chart starts at, and the output line a new block records.
// It also keeps the layout's depth guard and the switch that holds back
// continuation charts while a chart is drawn on a temporary canvas.

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class IChartCanvas;
class TCompoundBlock;
class TNassiBlock;

class TChartBoard {
  public:
    TChartBoard(IChartCanvas& canvas, int clientWidth);
    ~TChartBoard();
    TChartBoard(const TChartBoard&) = delete;
    TChartBoard& operator=(const TChartBoard&) = delete;

    IChartCanvas& Canvas() const { return *Surface; }
    void SetCanvas(IChartCanvas& canvas) { Surface = &canvas; }
    int ClientWidth() const { return ClientWidthValue; }
    void SetClientWidth(int width) { ClientWidthValue = width; }

    // The engine's output-line counter while a parse runs; null outside one.
    void SetLineSource(const int* line) { LineSource = line; }
    // The current output line, -1 when no parse runs.
    int CurrentLine() const { return LineSource ? *LineSource : -1; }

    // A new block of type T lying in `container` (null: on the board).
    template <class T>
    T& Create(TNassiBlock* container) {
        Blocks.push_back(nullptr);
        T* made = new (Arena.allocate(sizeof(T), alignof(T))) T(*this, container);
        Blocks.back() = made;
        return *made;
    }

    // A new chart root named `name`, appended to both lists.
    TCompoundBlock& AddChart(const std::string& name);
    // Appends an existing root (a continuation chart) to both lists.
    void AppendChart(TCompoundBlock& root, const std::string& name);
    // Empties both lists; the blocks stay until the board is destroyed.
    void ClearCharts();
    std::size_t ChartCount() const { return Roots.size(); }
    TCompoundBlock& Chart(std::size_t index) const { return *Roots.at(index); }
    const std::string& ChartName(std::size_t index) const { return Names.at(index); }
    // First chart whose name equals `name` ignoring letter case; -1 when none.
    int IndexOfName(const std::string& name) const;
    // Whether a chart of this board, or one that SetNamesElsewhere names, is
    // called `name` (ignoring letter case).
    bool NameTaken(const std::string& name) const;
    // The lower-case names of the charts of the same parse that lie on other
    // boards (a page writes them a few at a time); null for none.
    void SetNamesElsewhere(const std::unordered_set<std::string>* names) { Elsewhere = names; }
    // Index of the chart whose root is `root`; -1 when it is no chart.
    int IndexOfChart(const TCompoundBlock* root) const;
    // Gives the charts `names` (one per chart, in chart order).
    void RenameCharts(std::vector<std::string> names);

    // --- Continuation charts ------------------------------------------------
    bool ContinuationsAllowed() const { return ContinuationPauses == 0; }
    // Holds back new continuation charts for its lifetime.
    class TContinuationPause {
      public:
        explicit TContinuationPause(TChartBoard& board) : Board(board) {
            ++Board.ContinuationPauses;
        }
        ~TContinuationPause() { --Board.ContinuationPauses; }
        TContinuationPause(const TContinuationPause&) = delete;
        TContinuationPause& operator=(const TContinuationPause&) = delete;

      private:
        TChartBoard& Board;
    };

    // --- Layout depth guard ---------------------------------------------------
    // Counts one nested layout step for its lifetime; Allowed() is false once
    // the nesting passes the limit.
    class TLayoutDepth {
      public:
        explicit TLayoutDepth(TChartBoard& board) : Board(board) { ++Board.LayoutNesting; }
        ~TLayoutDepth() { --Board.LayoutNesting; }
        TLayoutDepth(const TLayoutDepth&) = delete;
        TLayoutDepth& operator=(const TLayoutDepth&) = delete;
        bool Allowed() const { return Board.LayoutNesting <= kMaxLayoutNesting; }

      private:
        TChartBoard& Board;
    };
    // Nested layout steps allowed at once; a few frames each, far below any
    // thread's stack, and deep enough for the grammar's deepest statements.
    static constexpr int kMaxLayoutNesting = 4000;

  private:
    IChartCanvas* Surface;
    int ClientWidthValue;
    const int* LineSource = nullptr;
    // The blocks lie side by side in large pieces of memory, which go back to
    // the system whole with the board: a chart of many small blocks neither
    // pays the heap's bookkeeping per block nor leaves the heap scattered.
    std::pmr::monotonic_buffer_resource Arena;
    std::vector<TNassiBlock*> Blocks;  // to be destroyed, in the order made
    std::vector<TCompoundBlock*> Roots;
    std::vector<std::string> Names;
    // Lower-case name to the index of its first chart: the layout asks for
    // every sequence whether its continuation name is taken.
    std::unordered_map<std::string, int> FirstOfName;
    const std::unordered_set<std::string>* Elsewhere = nullptr;
    int ContinuationPauses = 0;
    int LayoutNesting = 0;
};
