/*
 * Whole-chart operations, all built on one iterative pre-order walk: a hit test, line shifts,
 * renaming continuation charts after line shifts, the width passes after a parse, and re-measuring
 * on a canvas. The walk keeps an explicit stack, so depth costs heap rather than call stack.
 * TChartSnapshot records each block's geometry and canvas so a chart can be put back after being
 * measured elsewhere.
 */
#include "views/ChartTree.h"

#include <algorithm>
#include <unordered_map>

#include "views/CaseBlock.h"
#include "views/ChartBoard.h"
#include "views/CompoundBlock.h"

void ForEachBlock(TNassiBlock& root, const std::function<void(TNassiBlock&)>& visit) {
    std::vector<TNassiBlock*> pending{&root};
    std::vector<TNassiBlock*> children;
    while (!pending.empty()) {
        TNassiBlock* block = pending.back();
        pending.pop_back();
        visit(*block);
        children.clear();
        block->AppendChildren(children);
        // Children are pushed in reverse, so the first child is popped and visited next. The
        // `children` vector is reused across blocks.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

namespace {

bool Contains(const TNassiBlock& block, int x, int y) {
    const int left = block.AbsLeft();
    const int top = block.AbsTop();
    return left <= x && x < left + block.Width() && top <= y && y < top + block.Height();
}

}  // namespace

// The last child of a sequence reaches one unit below the sequence (it
// stretches to the shared bottom line); a point there lies outside the chart.
TNassiBlock* BlockAt(TNassiBlock& root, int x, int y) {
    // A block is visited after each block containing it, so the last hit is the deepest. Where
    // neighbours share a unit, the later one in walk order wins.
    if (!Contains(root, x, y)) return nullptr;
    TNassiBlock* found = nullptr;
    ForEachBlock(root, [&](TNassiBlock& block) {
        if (Contains(block, x, y)) found = &block;
    });
    return found;
}

void ShiftLineNumbers(TNassiBlock& root, int fromLine, int delta) {
    ForEachBlock(root, [&](TNassiBlock& block) {
        if (block.LineBase() >= fromLine) block.ShiftLine(delta);
    });
}

std::string ContinuationName(const TNassiBlock& sequence) {
    return "Line " + std::to_string(sequence.LineNumber());
}

std::string OwnedByText(const std::string& ownerName) {
    return "** owned by: " + ownerName;
}

void RelabelOwnedByLinks(TNassiBlock& root) {
    ForEachBlock(root, [](TNassiBlock& block) {
        const auto* reference = dynamic_cast<const TCompoundBlock*>(&block);
        if (!reference || !reference->ContinuationOf()) return;
        const auto& moved = reference->ContinuationOf()->Children();
        if (!moved.empty()) moved.front()->ReplaceText(OwnedByText(block.OwnerName()));
    });
}

// Continuation targets that are not charts of this board, or whose name would not change, are
// skipped.
void RenameContinuationCharts(TChartBoard& board) {
    std::unordered_map<const TCompoundBlock*, std::size_t> indexOf;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < board.ChartCount(); ++i) {
        indexOf.emplace(&board.Chart(i), i);
        names.push_back(board.ChartName(i));
    }
    bool renamed = false;
    for (std::size_t i = 0; i < board.ChartCount(); ++i)
        ForEachBlock(board.Chart(i), [&](TNassiBlock& block) {
            auto* reference = dynamic_cast<TCompoundBlock*>(&block);
            if (!reference || !reference->ContinuationOf()) return;
            TCompoundBlock& moved = *reference->ContinuationOf();
            const auto found = indexOf.find(&moved);
            const std::string name = ContinuationName(moved);
            if (found == indexOf.end() || names[found->second] == name) return;
            names[found->second] = name;
            moved.SetOwnerName(name);
            reference->RelabelLink(name);
            renamed = true;
        });
    // The owned-by links are relabelled only after every rename, because a reference may itself
    // sit in a chart renamed in this pass.
    if (!renamed) return;
    board.RenameCharts(std::move(names));
    for (std::size_t i = 0; i < board.ChartCount(); ++i)
        RelabelOwnedByLinks(board.Chart(i));
}

void FinishChart(TCompoundBlock& root) {
    root.SetWidth(root.Width() + 2);
    std::vector<TNassiBlock*> references;
    // References are collected first so that no size changes while the walk is still reading
    // children.
    ForEachBlock(root, [&](TNassiBlock& block) {
        if (block.IsReference()) references.push_back(&block);
    });
    for (TNassiBlock* reference : references)
        reference->RecalcUpward();
}

void FinishCharts(TChartBoard& board) {
    // ChartCount is read on each pass, so charts added by finishing are finished too.
    for (std::size_t i = 0; i < board.ChartCount(); ++i) {
        TCompoundBlock& root = board.Chart(i);
        FinishChart(root);
        root.SetWidth(-root.Width());
        WidenForCaseColumns(root);
    }
}

namespace {
// A case nested in if parts gets only a share of each widening step.
constexpr int kWideningSteps = 8;
// Wider charts are left as they are: no picture format takes them whole.
constexpr int kWidestChart = 30000;
}  // namespace

// Each step adds the largest shortfall of any case. For example, width 600 with a shortfall of 40
// becomes 640, and then the cases are checked again.
void WidenForCaseColumns(TCompoundBlock& root) {
    for (int step = 0; step < kWideningSteps; ++step) {
        int shortfall = 0;
        ForEachBlock(root, [&shortfall](TNassiBlock& block) {
            if (block.Kind() == TNassiKind::Case)
                shortfall = std::max(shortfall, static_cast<TCaseBlock&>(block).ColumnShortfall());
        });
        if (shortfall <= 0 || root.Width() + shortfall > kWidestChart) return;
        root.SetWidth(root.Width() + shortfall);
    }
}

void MeasureWith(TNassiBlock& root, IChartCanvas& canvas) {
    root.SetCanvas(canvas);
    // Pre-order visits a container before its children, so each child copies a canvas already set.
    ForEachBlock(root, [](TNassiBlock& block) {
        if (block.Container()) block.SetCanvas(block.Container()->Canvas());
        block.UpdateHeader();
    });
}

void AttachCanvas(TNassiBlock& root) {
    MeasureWith(root, root.Board().Canvas());
}

// The snapshot holds raw pointers, so Restore needs the same blocks to still exist.
TChartSnapshot::TChartSnapshot(TNassiBlock& root) {
    ForEachBlock(root, [this](TNassiBlock& block) {
        Entries.push_back({&block, block.Geometry(), &block.Canvas()});
    });
}

void TChartSnapshot::Restore() const {
    for (const TEntry& entry : Entries) {
        entry.Block->RestoreGeometry(entry.Geometry);
        entry.Block->SetCanvas(*entry.Canvas);
    }
}
