/*
 * Turns the engine's chart-sink calls into blocks on the board, naming each block by an id that is
 * its index in Blocks. AddChart, AddBlock and AddPart create and remember blocks, and refuse with
 * kNoChartBlock once Grows finds the chart too tall; SetText routes text by block kind. Shifts
 * reported during a parse are queued and applied in one walk by EndParse, which then finishes the
 * charts and drops the ids.
 */
#include "views/ChartBuilder.h"

#include <algorithm>
#include <utility>

#include "views/CaseBlock.h"
#include "views/ChartBoard.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/IfThenBlock.h"
#include "views/TryBlock.h"
#include "views/WhileBlock.h"

// Ids are cleared with the lists, so an id holds only within the parse that issued it.
void TChartBuilder::parseStarted(const int* outputLine) {
    Board.ClearCharts();
    Blocks.clear();
    DescribedCharts = 0;
    CutCharts.clear();
    PendingShifts.clear();
    Parsing = true;
    Board.SetLineSource(outputLine);
}

// Blocks that finishing adds (continuation links) still record the last line
// of the parse; the line source is let go afterwards.
void TChartBuilder::parseEnded() {
    // std::exchange hands over the queued shifts and leaves the queue empty.
    EndParse(TLineShifts(std::exchange(PendingShifts, {})));
}

void TChartBuilder::EndPlayedParse(const TLineShifts& shifts) {
    // The board's own queue is discarded; the played parse supplies the shifts of the whole parse
    // instead.
    PendingShifts.clear();
    EndParse(shifts);
}

void TChartBuilder::EndParse(const TLineShifts& shifts) {
    // Parsing goes false first, so from here on ShiftLines applies shifts directly instead of
    // queuing them.
    Parsing = false;
    if (!shifts.Empty()) {
        for (std::size_t i = 0; i < Board.ChartCount(); ++i)
            ForEachBlock(Board.Chart(i), [&](TNassiBlock& block) {
                // Each block moves by the summed deltas of every shift at or above its base line.
                block.ShiftLine(shifts.DeltaAt(block.LineBase()));
            });
        RenameContinuationCharts(Board);
    }
    FinishCharts(Board);
    Board.SetLineSource(nullptr);
    // The ids are needed no longer: their room goes too.
    std::vector<TNassiBlock*>().swap(Blocks);
}

TChartBlockId TChartBuilder::AddChart(const std::string& name) {
    return Remember(Board.AddChart(name));
}

TChartBlockId TChartBuilder::AddBlock(TChartBlockId parent, TChartBlockKind kind) {
    // An unknown id gives null from At, and a parent that is not a sequence fails the cast; both
    // yield kNoChartBlock.
    auto* sequence = dynamic_cast<TCompoundBlock*>(At(parent));
    if (!sequence || !Grows(*sequence)) return kNoChartBlock;
    TNassiBlock& block = MakeBlock(kind, *sequence);
    sequence->AddBlock(block);
    return Remember(block);
}

TNassiBlock& TChartBuilder::MakeBlock(TChartBlockKind kind, TNassiBlock& parent) {
    switch (kind) {
        case TChartBlockKind::IfThen:
            return Board.Create<TIfThenBlock>(&parent);
        case TChartBlockKind::Case:
            return Board.Create<TCaseBlock>(&parent);
        case TChartBlockKind::While:
            return Board.Create<TWhileBlock>(&parent);
        case TChartBlockKind::For:
            return Board.Create<TForBlock>(&parent);
        case TChartBlockKind::With:
            return Board.Create<TWithBlock>(&parent);
        case TChartBlockKind::Repeat:
            return Board.Create<TRepeatBlock>(&parent);
        case TChartBlockKind::Try:
            return Board.Create<TTryBlock>(&parent);
        case TChartBlockKind::Plain:
            break;
    }
    // Plain, and any kind value not listed above, gives a plain block.
    return Board.Create<TNassiBlock>(&parent);
}

// A part that does not fit its owner's kind is refused.
TChartBlockId TChartBuilder::AddPart(TChartBlockId owner, TChartPart part,
                                     const std::string& label) {
    TNassiBlock* block = At(owner);
    auto* ifBlock = dynamic_cast<TIfThenBlock*>(block);
    auto* loop = dynamic_cast<TWhileBlock*>(block);
    auto* tryBlock = dynamic_cast<TTryBlock*>(block);
    auto* caseBlock = dynamic_cast<TCaseBlock*>(block);
    const bool fits =
        ((part == TChartPart::Then || part == TChartPart::Else) && ifBlock) ||
        (part == TChartPart::Body && loop) ||
        ((part == TChartPart::TryPart || part == TChartPart::HandlerPart) && tryBlock) ||
        (part == TChartPart::Case && caseBlock);
    // An unknown owner fails here too, as every cast of null is null.
    if (!fits || !Grows(*block)) return kNoChartBlock;
    auto& sequence = Board.Create<TCompoundBlock>(block);
    switch (part) {
        case TChartPart::Then:
            ifBlock->SetThenPart(&sequence);
            break;
        case TChartPart::Else:
            ifBlock->SetElsePart(&sequence);
            break;
        case TChartPart::Body:
            loop->SetBody(&sequence);
            break;
        case TChartPart::TryPart:
            tryBlock->SetTryPart(&sequence);
            break;
        case TChartPart::HandlerPart:
            tryBlock->SetHandlerPart(&sequence);
            break;
        case TChartPart::Case:
            caseBlock->AddCase(label, sequence);
            break;
    }
    return Remember(sequence);
}

void TChartBuilder::SetText(TChartBlockId id, const std::string& text) {
    TNassiBlock* block = At(id);
    if (!block) return;
    // Compound and Try blocks take no text; it is dropped.
    switch (block->Kind()) {
        case TNassiKind::Plain:
            block->AddText(text);
            break;
        case TNassiKind::IfThen:
            static_cast<TIfThenBlock*>(block)->SetCondition(text);
            break;
        case TNassiKind::While:
        case TNassiKind::With:
        case TNassiKind::For:
        case TNassiKind::Repeat:
            static_cast<TWhileBlock*>(block)->SetText(text);
            break;
        case TNassiKind::Case:
            static_cast<TCaseBlock*>(block)->SetSelector(text);
            break;
        case TNassiKind::Compound:
        case TNassiKind::Try:
            break;
    }
}

void TChartBuilder::SetHandlerKeyword(TChartBlockId id, const std::string& keyword) {
    if (auto* block = dynamic_cast<TTryBlock*>(At(id))) block->SetHandlerKeyword(keyword);
}

void TChartBuilder::ShiftLines(int fromLine, int delta) {
    if (Parsing) {
        PendingShifts.emplace_back(fromLine, delta);
        return;
    }
    for (std::size_t i = 0; i < Board.ChartCount(); ++i)
        ShiftLineNumbers(Board.Chart(i), fromLine, delta);
    RenameContinuationCharts(Board);
}

TLineShifts::TLineShifts(std::vector<std::pair<int, int>> shifts) {
    // Sorting by line, then keeping running sums: shifts (10,+2) and (4,+3) become Lines {4,10}
    // and Sums {3,5}.
    std::sort(shifts.begin(), shifts.end());
    int sum = 0;
    for (const auto& [line, delta] : shifts) {
        Lines.push_back(line);
        Sums.push_back(sum += delta);
    }
}

int TLineShifts::DeltaAt(int line) const {
    const auto after = std::upper_bound(Lines.begin(), Lines.end(), line);
    // upper_bound finds the first shift line past `line`; the entry before it is the last shift at
    // or above. With the example above, DeltaAt(3) = 0, DeltaAt(4) = 3, DeltaAt(12) = 5.
    return after == Lines.begin() ? 0 : Sums[after - Lines.begin() - 1];
}

void TChartBuilder::DescribeNextChart(const std::string& text) {
    // Descriptions go to charts in creation order; one arriving when no undescribed chart is left
    // is dropped.
    if (DescribedCharts < Board.ChartCount()) Board.Chart(DescribedCharts++).SetDescription(text);
}

bool TChartBuilder::Grows(TNassiBlock& block) {
    TNassiBlock* root = &block;
    while (root->Container())
        root = root->Container();
    if (CutCharts.contains(root)) return false;
    auto* chart = dynamic_cast<TCompoundBlock*>(root);
    // A root that is no compound block, or is not taller than the limit, may grow.
    if (!chart || chart->Height() <= kMaxChartHeight) return true;
    // The root is marked before its closing box is added, so later calls refuse at once and never
    // add a second box.
    CutCharts.insert(root);
    auto& closing = Board.Create<TNassiBlock>(chart);
    chart->AddBlock(closing);
    closing.AddText(kCutText);
    return false;
}

TNassiBlock* TChartBuilder::At(TChartBlockId id) const {
    // Negative or out-of-range ids give null, which every caller treats as a refusal.
    if (id < 0 || static_cast<std::size_t>(id) >= Blocks.size()) return nullptr;
    return Blocks[static_cast<std::size_t>(id)];
}

TChartBlockId TChartBuilder::Remember(TNassiBlock& block) {
    Blocks.push_back(&block);
    return static_cast<TChartBlockId>(Blocks.size() - 1);
}
