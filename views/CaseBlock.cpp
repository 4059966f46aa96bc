#include "CaseBlock.h"

#include <algorithm>
#include <cstdlib>

#include "ChartCanvas.h"

using namespace NassiLayout;

namespace {

// Ceiling of `total` / `parts` for a positive `parts`.
int CeilDiv(int total, int parts) {
    return (total + parts - 1) / parts;
}

// A computed column width is at least one unit: a negative width would be
// read as "lay out again at this width" and turn a squeezed branch wide.
int ColumnWidth(int width) {
    return std::max(width, 1);
}

}  // namespace

TCaseBlock::TCaseBlock(TChartBoard& board, TNassiBlock* container) : TNassiBlock(board, container) {
    Geo.LabelHeight = Canvas().LineHeight();
}

int TCaseBlock::BranchRowTop() const {
    return HeaderHeight() + kCaseBand + LabelHeight() - 1;
}

void TCaseBlock::SetSelector(const std::string& text) {
    if (text == SelectorText) return;
    SelectorText = text;
    MeasureHeader();
    UpdateLayout();
}

void TCaseBlock::AddCase(const std::string& label, TNassiBlock& branch) {
    LabelTexts.push_back(label);
    Branches.push_back(&branch);
    UpdateLayout();
}

void TCaseBlock::UpdateHeader() {
    MeasureHeader();
    Geo.LabelHeight = Canvas().LineHeight();
    UpdateLayout();
}

// Without branches the width is stored and the header measured; there is no
// column to divide the width among.
void TCaseBlock::ApplyWidth(int value) {
    if (value == Width()) return;
    Geo.Width = std::abs(value);
    MeasureHeader();
    const int count = static_cast<int>(Branches.size());
    if (count > 0) {
        const int column = CeilDiv(Width(), count);
        for (int i = 0; i < count; ++i) {
            Branches[i]->SetWidth(column);
            Branches[i]->SetLeft((column - 1) * i);
        }
    }
    UpdateLayout();
}

void TCaseBlock::ColumnShares(int& column, int& extra) const {
    const int count = static_cast<int>(Branches.size());
    int plain = 0;
    int plainWidths = 0;
    for (const TNassiBlock* branch : Branches) {
        if (branch->IsReference()) continue;
        ++plain;
        plainWidths += branch->MinWidth();
    }
    if (plain == count) {
        column = kUnboundedColumn;
        extra = (Width() - plainWidths) / plain;
        return;
    }
    extra = 0;
    column = CeilDiv(Width() - plainWidths, count - plain);
    if (column >= kNarrowCaseColumn) return;
    int narrow = 0;
    int narrowWidths = 0;
    for (const TNassiBlock* branch : Branches) {
        if (branch->MinWidth() >= kNarrowCaseColumn) continue;
        ++narrow;
        narrowWidths += branch->MinWidth();
    }
    // When every branch is narrow there is nobody to share with: the first
    // share stands.
    if (narrow < count) column = CeilDiv(Width() - narrowWidths, count - narrow);
}

// Branches are read by index on every step: a branch's width step may
// replace it by a reference block.
void TCaseBlock::Layout() {
    const int count = static_cast<int>(Branches.size());
    int tallest = 0;
    for (const TNassiBlock* branch : Branches)
        tallest = std::max(tallest, branch->Height());
    int column = 0;
    int extra = 0;
    if (count > 0) ColumnShares(column, extra);
    int x = 0;
    for (int i = 0; i < count; ++i) {
        Branches[i]->SetLeft(x);
        if (i == count - 1)
            Branches[i]->SetWidth(ColumnWidth(Width() - x));
        else if (Branches[i]->IsReference())
            Branches[i]->SetWidth(ColumnWidth(column + 1));
        else
            Branches[i]->SetWidth(
                ColumnWidth(std::min(column + 1, Branches[i]->MinWidth() + extra)));
        x += Branches[i]->Width() - 1;
        Branches[i]->SetHeight(tallest);
        Branches[i]->SetTop(BranchRowTop());
    }
    SetHeight(tallest + HeaderHeight() + kCaseBand + LabelHeight());
}

void TCaseBlock::ApplyHeight(int value) {
    if (value == Height() || value < kMinHeight) return;
    Geo.Height = value;
    LayoutContainer();
    for (std::size_t i = 0; i < Branches.size(); ++i)
        Branches[i]->SetHeight(Height() - HeaderHeight() - kCaseBand - LabelHeight());
}

int TCaseBlock::MinWidth() const {
    int sum = 0;
    for (const TNassiBlock* branch : Branches)
        sum += branch->MinWidth();
    return std::max(sum, kMinPlainWidth);
}

int TCaseBlock::MinHeight() const {
    int tallest = 0;
    for (const TNassiBlock* branch : Branches)
        tallest = std::max(tallest, branch->MinHeight());
    return tallest + HeaderHeight() + LabelHeight();
}

void TCaseBlock::PrepareRecalc() {
    for (TNassiBlock* branch : Branches)
        branch->StoreHeight(branch->MinHeight());
}

void TCaseBlock::ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) {
    std::replace(Branches.begin(), Branches.end(), old, replacement);
}

void TCaseBlock::AppendChildren(std::vector<TNassiBlock*>& out) const {
    out.insert(out.end(), Branches.begin(), Branches.end());
}
