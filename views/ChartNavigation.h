#pragma once
// Walking the charts of one file in the chart window, without widgets: which
// chart is shown and which block is selected, the hit test of a click, the
// Alt+arrow probes and the links between a chart and its continuation charts
// ("** see: Line n" and "** owned by: name").
//
// Charts are chosen by index, never by name alone: overloaded routines share
// a name and each shows its own chart. The source viewer is reached through
// ISourceLineView, so that tests can fake it.

#include <string>
#include <utility>
#include <vector>

class TChartBoard;
class TCompoundBlock;
class TNassiBlock;

class ISourceLineView {
  public:
    virtual ~ISourceLineView() = default;
    virtual bool Visible() const { return false; }
    // Selects `line` of the active file.
    virtual void SelectLine(int /*line*/) {}
};

// One item of the chart window's routine list.
struct TChartListItem {
    std::string Name;
    int Index = -1;  // the chart's index on the board
};

// The charts' names sorted without regard to case (equal names keep the
// board's order), each with its own chart's index.
std::vector<TChartListItem> SortedChartList(const TChartBoard& board);

enum class TChartArrow { Left, Up, Right, Down };

// The text begins a link to another chart.
bool IsChartLink(const std::string& text);

class TChartNavigation {
  public:
    TChartNavigation(TChartBoard& board, ISourceLineView& source) : Board(board), Source(source) {}

    // Shows chart `index` (-1 or out of range: none); the selection goes.
    void ShowChart(int index);
    int CurrentIndex() const { return Shown; }
    TCompoundBlock* Current() const;
    TNassiBlock* Selected() const { return Picked; }
    void ClearSelection() { Picked = nullptr; }

    // Selects the block at (x, y) of the shown chart. A plain block is
    // selected (and its line shown when the source viewer is visible); a
    // link box switches to the chart it names. False when no block is there.
    bool CheckCoordinate(int x, int y);
    // The point an Alt+arrow probes: from an edge of the chart without a
    // selection, else 5 units beyond the selected block's edge.
    std::pair<int, int> ProbePoint(TChartArrow arrow) const;
    // Alt+arrow: CheckCoordinate at the probe point. False without a chart.
    bool Move(TChartArrow arrow);

  private:
    void FollowLink(const std::string& text);

    TChartBoard& Board;
    ISourceLineView& Source;
    int Shown = -1;
    TNassiBlock* Picked = nullptr;
};
