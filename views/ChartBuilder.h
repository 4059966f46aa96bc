#pragma once
// Builds the structure charts of a tia_structo parse on a board: the engine's
// chart sink. Each chart the grammar starts becomes a root on the board;
// blocks and parts are created with the builder operations of their kinds in
// the order the grammar reports them, and every chart is finished and laid
// out again when the parse ends.

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/EngineHost.h"

class TChartBoard;
class TNassiBlock;

// The line shifts of a parse's comment-block pass, prepared once: a block
// moves by the sum of the deltas of every shift from its line or above.
class TLineShifts {
  public:
    // `shifts`: (first line, delta) in any order.
    explicit TLineShifts(std::vector<std::pair<int, int>> shifts);
    bool Empty() const { return Lines.empty(); }
    // What a block that starts on `line` moves by.
    int DeltaAt(int line) const;

  private:
    std::vector<int> Lines;
    std::vector<int> Sums;
};

class TChartBuilder : public IChartSink {
  public:
    explicit TChartBuilder(TChartBoard& board) : Board(board) {}

    // A chart stops growing once it is this tall (canvas units): its picture
    // (a JPEG holds at most 65,500 pixels a side) would take more memory than
    // its routine's text, and no reader scrolls through more. A routine that
    // goes on ends its chart with a box of kCutText.
    static constexpr int kMaxChartHeight = 65000;
    static inline const std::string kCutText =
        "** The chart ends here: the routine is too long to be drawn whole.";

    void parseStarted(const int* outputLine) override;
    void parseEnded() override;
    TChartBlockId AddChart(const std::string& name) override;
    TChartBlockId AddBlock(TChartBlockId parent, TChartBlockKind kind) override;
    TChartBlockId AddPart(TChartBlockId owner, TChartPart part, const std::string& label) override;
    void SetText(TChartBlockId block, const std::string& text) override;
    void SetHandlerKeyword(TChartBlockId block, const std::string& keyword) override;

    void ShiftLines(int fromLine, int delta) override;
    void DescribeNextChart(const std::string& text) override;

    // Ends a parse whose charts were played onto this board from a recording:
    // as parseEnded, with the shifts of the whole parse, prepared once for
    // all boards its charts are played onto.
    void EndPlayedParse(const TLineShifts& shifts);
    // The charts that stopped growing for their length so far.
    std::size_t CutChartCount() const { return CutCharts.size(); }

  private:
    TNassiBlock* At(TChartBlockId id) const;
    TChartBlockId Remember(TNassiBlock& block);
    // Whether the chart that `block` lies in may still grow; the first time
    // it may not, its closing box is added.
    bool Grows(TNassiBlock& block);
    TNassiBlock& MakeBlock(TChartBlockKind kind, TNassiBlock& parent);

    // Applies the shifts of the parse in one walk of the charts, then
    // finishes them (parseEnded).
    void EndParse(const TLineShifts& shifts);

    TChartBoard& Board;
    std::vector<TNassiBlock*> Blocks;  // by id
    std::size_t DescribedCharts = 0;
    std::unordered_set<const TNassiBlock*> CutCharts;  // roots that ended with kCutText
    // The comment-block pass shifts the lines once per comment block it
    // writes; during a parse the shifts are kept (first line, delta) and
    // applied together when it ends, so that a unit of many routines is not
    // walked once per routine.
    bool Parsing = false;
    std::vector<std::pair<int, int>> PendingShifts;
};
