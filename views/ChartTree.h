#pragma once
// Operations on a whole chart: the pre-order walk and what is built on it
// (hit test, line-number shifts, the final width pass after a parse, owner
// names of continuation charts, re-measuring on another canvas).
//
// The walk is iterative, so that a deep chart needs no deep stack. It does not
// descend from a reference block into the sequence it stands for: that
// sequence is a chart of its own.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "views/NassiBlock.h"

class IChartCanvas;
class TChartBoard;
class TCompoundBlock;

// Calls `visit` on `root`, then on every block below it in walk order (a
// sequence's children top to bottom; then part before else part; try part
// before handler part; case branches in order). A block's children are read
// after it was visited.
void ForEachBlock(TNassiBlock& root, const std::function<void(TNassiBlock&)>& visit);

// The innermost block of the chart that contains the point (x, y) in the
// coordinates of the root's container (ranges are half-open); null outside.
TNassiBlock* BlockAt(TNassiBlock& root, int x, int y);

// Adds `delta` to the line offset of every block of the chart whose LineBase
// is at least `fromLine`.
void ShiftLineNumbers(TNassiBlock& root, int fromLine, int delta);

// The name of the continuation chart a sequence moves into ("Line " and its line).
std::string ContinuationName(const TNassiBlock& sequence);
// The text of the link box that starts a continuation chart.
std::string OwnedByText(const std::string& ownerName);

// Relabels the "** owned by: " links of the continuation charts made from
// inside `root` after the chart each reference block now belongs to.
void RelabelOwnedByLinks(TNassiBlock& root);

// Continuation charts made while a parse ran are named after output lines
// counted before the lines that were added above them (comment blocks): once
// the lines are shifted, each takes the line its sequence now stands on, in
// its "** see: " and "** owned by: " links too.
void RenameContinuationCharts(TChartBoard& board);

// Widens the chart by 2 and shrinks the sequences around its reference blocks
// to their minimum heights.
void FinishChart(TCompoundBlock& root);
// After a parse: finishes every chart of the board in order (also the
// continuation charts that finishing adds), lays each out again at its width
// and widens it where its case columns need it.
void FinishCharts(TChartBoard& board);
// Widens the chart, in a few steps at most, until no case column is too
// narrow for its label or its branch (a column squeezed below that cuts its
// texts); a chart wider than its window scrolls.
void WidenForCaseColumns(TCompoundBlock& root);

// Gives the chart `canvas` (each block below the root takes its container's)
// and re-measures every header.
void MeasureWith(TNassiBlock& root, IChartCanvas& canvas);
// Gives the chart its board's canvas again and re-measures (after a font change).
void AttachCanvas(TNassiBlock& root);

// Geometry and canvas of every block of a chart, to put back exactly as they were.
class TChartSnapshot {
  public:
    explicit TChartSnapshot(TNassiBlock& root);
    void Restore() const;

  private:
    struct TEntry {
        TNassiBlock* Block;
        TBlockGeometry Geometry;
        IChartCanvas* Canvas;
    };
    std::vector<TEntry> Entries;
};
