#include "views/CaseBlock.h"

#include <algorithm>
#include <cstdlib>

#include "views/ChartCanvas.h"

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

// Room above and below a label in its cell.
constexpr int kLabelPadding = 3;

// Width of the widest line of `text`.
int WidestLine(const IChartCanvas& canvas, const std::string& text) {
    int widest = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        widest = std::max(widest, canvas.TextWidth(text.substr(start, end - start), false));
        start = end + 1;
    }
    return widest;
}

}  // namespace

TCaseBlock::TCaseBlock(TChartBoard& board, TNassiBlock* container) : TNassiBlock(board, container) {
    Geo.LabelHeight = Canvas().LineHeight() + kLabelPadding;
}

int TCaseBlock::LabelWrapWidth(std::size_t index) const {
    return std::max(Branches[index]->Width() - 2 * kTextInset, 1);
}

int TCaseBlock::BranchMinWidth(std::size_t index) const {
    return std::max(Branches[index]->MinWidth(),
                    WidestLine(Canvas(), LabelTexts[index]) + 2 * kTextInset + 2);
}

int TCaseBlock::ColumnShortfall() const {
    int largest = 0;
    for (std::size_t i = 0; i < Branches.size(); ++i)
        largest = std::max(largest, BranchMinWidth(i) - Branches[i]->Width());
    return largest * static_cast<int>(Branches.size());
}

int TCaseBlock::MeasureLabelRow() const {
    int tallest = Canvas().LineHeight();
    for (std::size_t i = 0; i < LabelTexts.size(); ++i)
        if (!LabelTexts[i].empty())
            tallest =
                std::max(tallest, Canvas().WrappedTextHeight(LabelTexts[i], LabelWrapWidth(i)));
    return tallest + kLabelPadding;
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

void TCaseBlock::ColumnShares(const std::vector<int>& minimums, int& column, int& extra) const {
    const int count = static_cast<int>(Branches.size());
    int plain = 0;
    int plainWidths = 0;
    for (int i = 0; i < count; ++i) {
        if (Branches[i]->IsReference()) continue;
        ++plain;
        plainWidths += minimums[i];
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
    for (const int minimum : minimums) {
        if (minimum >= kNarrowCaseColumn) continue;
        ++narrow;
        narrowWidths += minimum;
    }
    // When every branch is narrow there is nobody to share with: the first
    // share stands.
    if (narrow < count) column = CeilDiv(Width() - narrowWidths, count - narrow);
}

// Branches are read by index on every step: a branch's width step may
// replace it by a reference block. The minimum widths are taken once, before
// any branch changes.
void TCaseBlock::Layout() {
    const int count = static_cast<int>(Branches.size());
    int tallest = 0;
    std::vector<int> minimums(Branches.size());
    for (int i = 0; i < count; ++i) {
        tallest = std::max(tallest, Branches[i]->Height());
        minimums[i] = BranchMinWidth(i);
    }
    int column = 0;
    int extra = 0;
    if (count > 0) ColumnShares(minimums, column, extra);
    int x = 0;
    for (int i = 0; i < count; ++i) {
        Branches[i]->SetLeft(x);
        if (i == count - 1)
            Branches[i]->SetWidth(ColumnWidth(Width() - x));
        else if (Branches[i]->IsReference())
            Branches[i]->SetWidth(ColumnWidth(column + 1));
        else
            Branches[i]->SetWidth(ColumnWidth(std::min(column + 1, minimums[i] + extra)));
        x += Branches[i]->Width() - 1;
    }
    Geo.LabelHeight = MeasureLabelRow();
    for (int i = 0; i < count; ++i) {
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
    for (std::size_t i = 0; i < Branches.size(); ++i)
        sum += BranchMinWidth(i);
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
