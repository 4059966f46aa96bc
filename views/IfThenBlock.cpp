#include "IfThenBlock.h"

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
        Then->SetWidth(Width() - kEmptyElseColumn);
    UpdateLayout();
}

// Shares the width out by the parts' minimum widths; where both do not fit,
// one part keeps its minimum when the other can still get the fallback
// margin, else both get half.
void TIfThenBlock::ShareWidthBetweenParts() {
    const int thenWidth = Then->MinWidth();
    const int elseWidth = Else->MinWidth();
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

int TIfThenBlock::MinWidth() const {
    return (Then ? Then->MinWidth() : kMinPlainWidth) + (Else ? Else->MinWidth() : kMinPlainWidth);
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
