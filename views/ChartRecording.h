#pragma once
// The chart calls of a parse, kept compactly instead of as chart blocks: a
// page of a file's charts needs each chart only while it writes that chart,
// but the purpose texts and the line shifts of the comment-block pass arrive
// after every chart of the file exists. The recording keeps each call as a
// few bytes (the output line it came on, the blocks it names, its text) and
// plays the calls of a run of charts onto another sink (a chart builder)
// later, with the same output lines, so that the builder makes the same
// blocks as it would have made during the parse.
//
// The chart that the calls build is built alongside on a board of its own
// (measured as and at the width the page's charts are built with), so that
// the recording refuses a block where a builder refuses it (a chart cut off
// for its length): the grammar then asks no more of it, and a routine of
// millions of statements leaves a recording of its chart's length. The
// charts before it are gone from that board; their names stay.
//
// A chart's calls normally follow its start, before the next chart starts. A
// call for an earlier chart makes the charts interleave: such a recording is
// played only as a whole. Its calls for earlier charts are kept as they come,
// each block asked for is given a number, and a replay maps the recording's
// numbers to the builder's, so that a call under a block the builder refused
// goes nowhere, as it would have.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/EngineHost.h"
#include "views/ChartCanvas.h"

class TChartBoard;
class TChartBuilder;

class TChartRecording : public IChartSink {
  public:
    // `newCanvas` makes the canvas a chart is measured on: one for each
    // chart, as a canvas keeps every text it measured.
    using TCanvasMaker = std::function<std::unique_ptr<IChartCanvas>()>;
    TChartRecording(TCanvasMaker newCanvas, int clientWidth);
    ~TChartRecording() override;
    TChartRecording(const TChartRecording&) = delete;
    TChartRecording& operator=(const TChartRecording&) = delete;

    void parseStarted(const int* outputLine) override;
    void parseEnded() override;
    TChartBlockId AddChart(const std::string& name) override;
    TChartBlockId AddBlock(TChartBlockId parent, TChartBlockKind kind) override;
    TChartBlockId AddPart(TChartBlockId owner, TChartPart part, const std::string& label) override;
    void SetText(TChartBlockId block, const std::string& text) override;
    void SetHandlerKeyword(TChartBlockId block, const std::string& keyword) override;
    void ShiftLines(int fromLine, int delta) override;
    void DescribeNextChart(const std::string& text) override;

    // The charts started by the parse (AddChart), in order.
    std::size_t ChartCount() const { return Charts.size(); }
    // Whether a call for a chart came after a later chart had started.
    bool Interleaved() const { return Interleaving; }
    // Plays the calls of the charts [first, last) onto `sink`, setting `line`
    // (the line source the sink's parse was started with) to each call's
    // output line first. Without interleaving, any run of charts may be
    // played on its own; otherwise only all of them at once.
    void Replay(std::size_t first, std::size_t last, IChartSink& sink, int& line) const;
    // The width its charts start at, and a new canvas they are measured on.
    int StartWidth() const { return ClientWidth; }
    std::unique_ptr<IChartCanvas> NewCanvas() const { return MakeCanvas(); }
    // The output line when the parse ended.
    int EndLine() const { return LastLine; }
    // The shifts of the comment-block pass, (first line, delta) in the order made.
    const std::vector<std::pair<int, int>>& Shifts() const { return LineShifts; }
    // The purpose texts of the comment-block pass, in chart order.
    const std::vector<std::string>& Descriptions() const { return Purposes; }

  private:
    enum class TCall : unsigned char { Chart, Block, Part, Text, HandlerKeyword };
    // Starts the record of a call on the current output line.
    void Begin(TCall call);
    void PutNumber(long long value);
    void PutText(const std::string& text);
    // The record of a call that gives the block `block` of the last chart a text.
    void PutBlockText(TCall call, TChartBlockId block, const std::string& text);
    // Whether `block` was handed out; a call for it before the last chart's
    // first block interleaves.
    bool Known(TChartBlockId block);
    // Starts the board the chart of `name` is built on beside the recording.
    void StartBoard();
    // The block of the board for `block`; kNoChartBlock when it is not on it.
    TChartBlockId OnBoard(TChartBlockId block) const;
    // Notes what the board made for the block numbered last; false when it
    // refused it.
    bool Made(TChartBlockId made);

    struct TChartStart {
        std::size_t Offset;        // of its first call in Calls
        TChartBlockId FirstBlock;  // the number of its root
    };

    TCanvasMaker MakeCanvas;
    const int ClientWidth;
    std::unique_ptr<IChartCanvas> Canvas;  // of the board
    std::unique_ptr<TChartBoard> Board;
    std::unique_ptr<TChartBuilder> Builder;
    std::vector<TChartBlockId> BoardBlocks;       // of the last chart's numbers, from its first
    std::unordered_set<std::string> NamesBefore;  // lower case, of the charts before it
    const int* OutputLine = nullptr;
    int LastLine = -1;
    int CallLine = 0;  // of the last call recorded
    // In pieces: a record that doubled its room would be held twice while it moved.
    std::deque<char> Calls;
    std::vector<TChartStart> Charts;
    TChartBlockId NextBlock = 0;
    bool Interleaving = false;
    std::vector<std::pair<int, int>> LineShifts;
    std::vector<std::string> Purposes;
};
