#include "views/IfThenBlock.h"

#include <algorithm>
#include <cstdlib>

using namespace NassiLayout;

TIfThenBlock::TIfThenBlock(TChartBoard& board, TNassiBlock* container)
    : TNassiBlock(board, container) {}

void TIfThenBlock::SetCondition(const std::string& text) {
    if (text == ConditionText) return;
    ConditionText = text;
    MeasureHeader();
    UpdateLayout();
}

void TIfThenBlock::UpdateHeader() {
    MeasureHeader();
    UpdateLayout();
}

// The parts are read from the fields after every step: a part's width step
// may replace it by a reference block.
void TIfThenBlock::SetThenPart(TNassiBlock* part) {
    Then = part;
    if (!part) return;
    part->SetWidth(Width() / 2 + 1);
    Then->SetTop(HeaderHeight());
    if (Else) EqualizePartHeights();
    SetHeight(Then->Height() + HeaderHeight() + 1);
    SetWidth(-Width());
}

void TIfThenBlock::SetElsePart(TNassiBlock* part) {
    Else = part;
    if (!part) return;
    part->SetTop(HeaderHeight());
    part->SetLeft(Width() / 2);
    part->SetWidth(Width() / 2);
    if (Then) EqualizePartHeights();
    SetHeight(Else->Height() + HeaderHeight() + 1);
    SetWidth(-Width());
}

void TIfThenBlock::EqualizePartHeights() {
    Else->SetHeight(std::max(Then->Height(), Else->Height()));
    Then->SetHeight(Else->Height());
}

void TIfThenBlock::ApplyWidth(int value) {
    if (value == Width()) return;
    Geo.Width = std::abs(value);
    MeasureHeader();
    if (Then && Else)
        ShareWidthBetweenParts();
    else if (Then)
        Then->SetWidth(Width() - std::max(kEmptyElseColumn, MinBranchWidth()));
    UpdateLayout();
}

// Shares the width out by the parts' minimum widths; where both do not fit,
// one part keeps its minimum when the other can still get the fallback
// margin, else both get half.
void TIfThenBlock::ShareWidthBetweenParts() {
    const int thenWidth = PartMinWidth(Then);
    const int elseWidth = PartMinWidth(Else);
    const int spare = (Width() - thenWidth - elseWidth) / 2;
    if (spare >= 0) {
        Else->SetWidth(spare + elseWidth);
        Else->SetLeft(Width() - Else->Width());
        Then->SetWidth(Else->Left() + 1);
    } else if (Width() > thenWidth + kIfFallbackMargin) {
        Then->SetWidth(thenWidth);
        Else->SetLeft(thenWidth);
        Else->SetWidth(Width() - thenWidth);
    } else if (Width() > elseWidth + kIfFallbackMargin) {
        Else->SetLeft(Width() - elseWidth);
        Else->SetWidth(elseWidth);
        Then->SetWidth(Else->Left());
    } else {
        Else->SetLeft(Width() / 2);
        Then->SetWidth(Width() / 2);
        Else->SetWidth(Width() / 2);
    }
}

void TIfThenBlock::Layout() {
    int tallest = 0;
    for (TNassiBlock* part : {Then, Else}) {
        if (!part) continue;
        part->SetTop(HeaderHeight());
        tallest = std::max(tallest, part->Height());
    }
    if (Then) Then->SetHeight(tallest);
    if (Else) Else->SetHeight(tallest);
    SetHeight(HeaderHeight() + tallest + 1);
}

void TIfThenBlock::ApplyHeight(int value) {
    if (value == Height() || value < kMinHeight) return;
    Geo.Height = value;
    LayoutContainer();
    if (Then) Then->SetHeight(Height() - HeaderHeight() - 1);
    if (Else) Else->SetHeight(Height() - HeaderHeight() - 1);
}

int TIfThenBlock::PartMinWidth(const TNassiBlock* part) const {
    return std::max(part ? part->MinWidth() : kMinPlainWidth, MinBranchWidth());
}

int TIfThenBlock::MinWidth() const {
    return PartMinWidth(Then) + PartMinWidth(Else);
}

// The wrapping widths tried, in twelfths of the text area: one long line
// needs a flat header in a wide block, several short lines a steeper one.
TIfThenBlock::TConditionShape TIfThenBlock::ConditionShape() const {
    const int span = std::max(Width() - 1, 1);  // from the left to the right frame line
    const int area = std::max(Width() - 2 * kTextInset, 1);
    const auto shapeAt = [this](int wrap) {
        TConditionShape shape;
        shape.WrapWidth = std::max(wrap, 1);
        shape.Text = ConditionText.empty()
                         ? TTextSize{0, Canvas().LineHeight()}
                         : Canvas().WrappedTextSize(ConditionText, shape.WrapWidth, false);
        shape.Depth = kTextInset + shape.Text.Height + kLineClearance;
        shape.HeaderHeight = shape.Depth + kTextInset;
        return shape;
    };
    TConditionShape best;
    bool found = false;
    for (const int twelfths : {12, 9, 6, 4}) {
        TConditionShape shape = shapeAt(area * twelfths / 12);
        const int free = span - shape.Text.Width - 2 * kLineClearance;
        if (free <= 0) continue;
        const long long needed = (static_cast<long long>(shape.Depth) * span + free - 1) / free;
        shape.HeaderHeight = static_cast<int>(
            std::min<long long>(std::max<long long>(needed, shape.HeaderHeight), 1 << 20));
        if (!found || shape.HeaderHeight < best.HeaderHeight) best = shape;
        found = true;
    }
    // A condition wider than the block leaves no room between the lines: it
    // gets the height of its text.
    return found ? best : shapeAt(area);
}

int TIfThenBlock::MinHeight() const {
    const int thenHeight = Then ? Then->MinHeight() : kMinHeight;
    const int elseHeight = Else ? Else->MinHeight() : 0;
    return std::max(thenHeight, elseHeight) + HeaderHeight();
}

void TIfThenBlock::PrepareRecalc() {
    if (Then) Then->StoreHeight(Then->MinHeight());
    if (Else) Else->StoreHeight(Else->MinHeight());
}

void TIfThenBlock::ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) {
    if (Then == old) Then = replacement;
    if (Else == old) Else = replacement;
}

void TIfThenBlock::AppendChildren(std::vector<TNassiBlock*>& out) const {
    if (Then) out.push_back(Then);
    if (Else) out.push_back(Else);
}
