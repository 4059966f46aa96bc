/*
 * Records the calls a parse makes on a chart sink as bytes in one deque, and plays them back later
 * onto another sink. While recording, the chart being started is also built on a side board with
 * its own builder and canvas, so that a block that builder refuses is refused here too. Each
 * Chart, Block or Part record hands out the next block number, and Replay hands out numbers in the
 * same order to map them onto the sink's blocks. parseStarted must come first: it clears every
 * record and sets the output line source; AddChart then starts a board for each chart. parseEnded
 * drops the board but keeps the records and the final line.
 */
#include "views/ChartRecording.h"

#include <algorithm>

#include "engine/Utilities.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartCanvas.h"

// A call's record: its kind, its output line (a chart's as it stands, every
// other call's as the step from the call before), then its blocks (as the
// step from the first block of the chart started last) and its values.
// Numbers are written seven bits a byte, the sign in the lowest bit.

namespace {

// Reads the records back from a byte offset. It checks no bounds, so it must be read only up to a
// record's end.
class TReader {
  public:
    TReader(const std::deque<char>& bytes, std::size_t at) : Bytes(bytes), At(at) {}
    std::size_t Offset() const { return At; }
    unsigned char Byte() { return static_cast<unsigned char>(Bytes[At++]); }
    // Undoes PutNumber. The 7-bit groups come low first, and 0x80 marks that another byte follows.
    // The lowest bit is the sign: bits 5 give magnitude 2 with the sign set, so the result is -2 -
    // 1 = -3. The bytes 0xC8 0x01 give 72 + 128 = 200, which is 100.
    long long Number() {
        unsigned long long bits = 0;
        int shift = 0;
        unsigned char byte = 0;
        do {
            byte = Byte();
            bits |= static_cast<unsigned long long>(byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        const auto magnitude = static_cast<long long>(bits >> 1);
        return (bits & 1) ? -magnitude - 1 : magnitude;
    }
    // A length as a Number, then that many raw bytes.
    std::string Text() {
        const auto length = static_cast<std::size_t>(Number());
        const auto from = Bytes.begin() + static_cast<long>(At);
        At += length;
        return {from, from + static_cast<long>(length)};
    }

  private:
    const std::deque<char>& Bytes;
    std::size_t At;
};

}  // namespace

TChartRecording::TChartRecording(TCanvasMaker newCanvas, int clientWidth)
    : MakeCanvas(std::move(newCanvas)), ClientWidth(clientWidth) {}

TChartRecording::~TChartRecording() = default;

// The names of the board's charts are kept before the board is dropped, so the new board still
// knows them (lower case) through SetNamesElsewhere.
void TChartRecording::StartBoard() {
    if (Board)
        for (std::size_t i = 0; i < Board->ChartCount(); ++i)
            NamesBefore.insert(LowerCase(Board->ChartName(i)));
    // The builder was made from the board and the board from the canvas, so each is released
    // before what it was made from is replaced.
    Builder.reset();
    Board.reset();
    Canvas = MakeCanvas();
    Board = std::make_unique<TChartBoard>(*Canvas, ClientWidth);
    Board->SetNamesElsewhere(&NamesBefore);
    Builder = std::make_unique<TChartBuilder>(*Board);
    // The builder reads the same output line source as the recording.
    Builder->parseStarted(OutputLine);
    // BoardBlocks is indexed from the new chart's first number, so the previous chart's entries no
    // longer apply.
    BoardBlocks.clear();
}

// Only the last chart's numbers have board blocks. For example, with the last chart starting at 10
// and three entries, 12 maps to BoardBlocks[2] and 13 maps to none. Once the recording
// interleaves, the board is no longer consulted.
TChartBlockId TChartRecording::OnBoard(TChartBlockId block) const {
    const TChartBlockId first = Charts.empty() ? 0 : Charts.back().FirstBlock;
    if (Interleaving || block < first || block - first >= static_cast<long>(BoardBlocks.size()))
        return kNoChartBlock;
    return BoardBlocks[static_cast<std::size_t>(block - first)];
}

// Every Chart, Block and Part record passes through here exactly once, which keeps NextBlock equal
// to the count of such records; Replay relies on this.
bool TChartRecording::Made(TChartBlockId made) {
    BoardBlocks.push_back(made);
    ++NextBlock;
    // While interleaving, the board is not asked, so the number counts as given.
    return made != kNoChartBlock || Interleaving;
}

void TChartRecording::parseStarted(const int* outputLine) {
    OutputLine = outputLine;
    Builder.reset();
    Board.reset();
    NamesBefore.clear();
    LastLine = -1;
    CallLine = 0;
    Calls.clear();
    Charts.clear();
    NextBlock = 0;
    Interleaving = false;
    LineShifts.clear();
    Purposes.clear();
}

// Swapping with empty containers releases their memory, where clear would keep it. Calls, Charts,
// Shifts and Descriptions stay for replay.
void TChartRecording::parseEnded() {
    LastLine = OutputLine ? *OutputLine : -1;
    OutputLine = nullptr;
    Builder.reset();
    Board.reset();
    Canvas.reset();
    std::unordered_set<std::string>().swap(NamesBefore);
    std::vector<TChartBlockId>().swap(BoardBlocks);
}

void TChartRecording::Begin(TCall call) {
    // Without a line source the line is written as -1.
    const int line = OutputLine ? *OutputLine : -1;
    Calls.push_back(static_cast<char>(call));
    PutNumber(call == TCall::Chart ? line : static_cast<long long>(line) - CallLine);
    CallLine = line;
}

void TChartRecording::PutNumber(long long value) {
    // Zigzag: n >= 0 becomes 2n and n < 0 becomes 2(-n-1)+1. For example, -3 becomes 5 and 100
    // becomes 200. The result is then written in 7-bit groups, low first, with 0x80 set on every
    // byte but the last.
    auto bits = static_cast<unsigned long long>(value < 0 ? ((-(value + 1)) << 1) | 1 : value << 1);
    do {
        const auto low = static_cast<unsigned char>(bits & 0x7f);
        bits >>= 7;
        Calls.push_back(static_cast<char>(bits ? low | 0x80 : low));
    } while (bits);
}

void TChartRecording::PutText(const std::string& text) {
    PutNumber(static_cast<long long>(text.size()));
    Calls.insert(Calls.end(), text.begin(), text.end());
}

bool TChartRecording::Known(TChartBlockId block) {
    // Numbers are handed out only after AddChart, so Charts.back() exists whenever this check
    // passes.
    if (block < 0 || block >= NextBlock) return false;
    // Interleaving stays set until the next parseStarted.
    if (block < Charts.back().FirstBlock) Interleaving = true;
    return true;
}

TChartBlockId TChartRecording::AddChart(const std::string& name) {
    StartBoard();
    const TChartBlockId number = NextBlock;
    // The record's offset and root number let Replay start at this chart.
    Charts.push_back({Calls.size(), number});
    Begin(TCall::Chart);
    PutText(name);
    // The root's number is returned even when the board refused it.
    Made(Builder->AddChart(name));
    return number;
}

// A block the board refuses is asked for no more; the call is kept only when
// refusing it ended its chart (with the closing box).
TChartBlockId TChartRecording::AddBlock(TChartBlockId parent, TChartBlockKind kind) {
    if (!Known(parent)) return kNoChartBlock;
    // If the refusal raised the cut count, the chart was cut for its length: the call is then
    // recorded and a number used, but none is returned.
    const std::size_t cutBefore = Builder->CutChartCount();
    const TChartBlockId made =
        Interleaving ? kNoChartBlock : Builder->AddBlock(OnBoard(parent), kind);
    if (!Interleaving && made == kNoChartBlock && Builder->CutChartCount() == cutBefore)
        return kNoChartBlock;
    Begin(TCall::Block);
    // The parent is stored relative to the last chart's first block, so it is negative for an
    // earlier chart. For example, a parent of 47 with the chart starting at 50 gives -3.
    PutNumber(parent - Charts.back().FirstBlock);
    PutNumber(static_cast<long long>(kind));
    // The number to return is read before Made advances NextBlock.
    const TChartBlockId number = NextBlock;
    return Made(made) ? number : kNoChartBlock;
}

TChartBlockId TChartRecording::AddPart(TChartBlockId owner, TChartPart part,
                                       const std::string& label) {
    if (!Known(owner)) return kNoChartBlock;
    const std::size_t cutBefore = Builder->CutChartCount();
    const TChartBlockId made =
        Interleaving ? kNoChartBlock : Builder->AddPart(OnBoard(owner), part, label);
    if (!Interleaving && made == kNoChartBlock && Builder->CutChartCount() == cutBefore)
        return kNoChartBlock;
    Begin(TCall::Part);
    PutNumber(owner - Charts.back().FirstBlock);
    PutNumber(static_cast<long long>(part));
    PutText(label);
    const TChartBlockId number = NextBlock;
    return Made(made) ? number : kNoChartBlock;
}

void TChartRecording::PutBlockText(TCall call, TChartBlockId block, const std::string& text) {
    Begin(call);
    PutNumber(block - Charts.back().FirstBlock);
    PutText(text);
}

void TChartRecording::SetText(TChartBlockId block, const std::string& text) {
    if (!Known(block)) return;
    // The text is recorded even when the board is skipped, so that a whole-recording replay still
    // sets it.
    if (!Interleaving) Builder->SetText(OnBoard(block), text);
    PutBlockText(TCall::Text, block, text);
}

void TChartRecording::SetHandlerKeyword(TChartBlockId block, const std::string& keyword) {
    if (!Known(block)) return;
    if (!Interleaving) Builder->SetHandlerKeyword(OnBoard(block), keyword);
    PutBlockText(TCall::HandlerKeyword, block, keyword);
}

// Line shifts and purposes are only collected; they are neither recorded in Calls nor applied to
// the board.
void TChartRecording::ShiftLines(int fromLine, int delta) {
    LineShifts.emplace_back(fromLine, delta);
}

void TChartRecording::DescribeNextChart(const std::string& text) {
    Purposes.push_back(text);
}

void TChartRecording::Replay(std::size_t first, std::size_t last, IChartSink& sink,
                             int& line) const {
    last = std::min(last, Charts.size());
    if (first >= last) return;
    // Numbers in [base, end) belong to the played charts, and bytes up to `stop` hold their calls.
    const TChartBlockId base = Charts[first].FirstBlock;
    const TChartBlockId end = last < Charts.size() ? Charts[last].FirstBlock : NextBlock;
    const std::size_t stop = last < Charts.size() ? Charts[last].Offset : Calls.size();
    // The builder's number of each block of the recording in the run.
    std::vector<TChartBlockId> made(static_cast<std::size_t>(end - base), kNoChartBlock);
    TChartBlockId next = base;
    std::size_t chart = first;
    TChartBlockId chartBase = base;
    // A step is resolved against the chart whose Chart record was read last. A target outside the
    // played range maps to none; this is why an interleaved recording can only be replayed whole.
    const auto builderBlock = [&](long long step) {
        const long long block = chartBase + step;
        return block < base || block >= end ? kNoChartBlock
                                            : made[static_cast<std::size_t>(block - base)];
    };
    const auto remember = [&](TChartBlockId block) {
        if (next < end) made[static_cast<std::size_t>(next - base)] = block;
        ++next;
    };
    // Every field of a record is read even when its target is none, so the reader stays aligned
    // with the next record.
    TReader reader(Calls, Charts[first].Offset);
    while (reader.Offset() < stop) {
        const auto call = static_cast<TCall>(reader.Byte());
        const long long lineValue = reader.Number();
        // `line` is set before the sink is called, so the sink sees the line the call came on.
        line =
            call == TCall::Chart ? static_cast<int>(lineValue) : line + static_cast<int>(lineValue);
        switch (call) {
            case TCall::Chart:
                chartBase = Charts[chart++].FirstBlock;
                remember(sink.AddChart(reader.Text()));
                break;
            case TCall::Block: {
                const TChartBlockId parent = builderBlock(reader.Number());
                const auto kind = static_cast<TChartBlockKind>(reader.Number());
                remember(parent == kNoChartBlock ? kNoChartBlock : sink.AddBlock(parent, kind));
                break;
            }
            case TCall::Part: {
                const TChartBlockId owner = builderBlock(reader.Number());
                const auto part = static_cast<TChartPart>(reader.Number());
                const std::string label = reader.Text();
                remember(owner == kNoChartBlock ? kNoChartBlock : sink.AddPart(owner, part, label));
                break;
            }
            case TCall::Text: {
                const TChartBlockId block = builderBlock(reader.Number());
                const std::string text = reader.Text();
                if (block != kNoChartBlock) sink.SetText(block, text);
                break;
            }
            case TCall::HandlerKeyword: {
                const TChartBlockId block = builderBlock(reader.Number());
                const std::string keyword = reader.Text();
                if (block != kNoChartBlock) sink.SetHandlerKeyword(block, keyword);
                break;
            }
        }
    }
}
