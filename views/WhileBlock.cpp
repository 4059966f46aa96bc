/*
 * Lays out a loop block: the header height is measured from the kind's bold title and the loop
 * text, the body sits kIndent in from the left across the rest of the width, and the block is as
 * high as the header plus the body. Changes of text, width or header re-measure the header, move
 * the body below a header on top and then lay out; a change of height hands what is left below the
 * header to the body and lays out the container.
 */
#include "views/WhileBlock.h"

#include <cstdlib>

using namespace NassiLayout;

TWhileBlock::TWhileBlock(TChartBoard& board, TNassiBlock* container)
    : TNassiBlock(board, container) {}

void TWhileBlock::SetText(const std::string& text) {
    if (text == LoopText) return;
    LoopText = text;
    MeasureHeader();
    UpdateLayout();
}

void TWhileBlock::UpdateHeader() {
    MeasureHeader();
    PlaceBodyBelowHeader();
    UpdateLayout();
}

void TWhileBlock::PlaceBodyBelowHeader() {
    // A repeat block keeps its body where it is, since its header band is at the bottom.
    if (LoopBody && HeaderOnTop()) LoopBody->SetTop(HeaderHeight() - 1);
}

void TWhileBlock::SetBody(TNassiBlock* body) {
    LoopBody = body;
    if (!body) return;
    body->SetLeft(kIndent);
    body->SetWidth(Width() - kIndent);
    PlaceBodyBelowHeader();
    // The height is set only after the body is placed and sized, because it is taken from the
    // body's own height.
    SetHeight(LoopBody->Height() + HeaderHeight());
}

void TWhileBlock::ApplyWidth(int value) {
    if (value == Width()) return;
    // A negative width is stored as its size, so -120 gives 120.
    Geo.Width = std::abs(value);
    MeasureHeader();
    PlaceBodyBelowHeader();
    if (LoopBody) {
        LoopBody->SetLeft(kIndent);
        LoopBody->SetWidth(Width() - kIndent);
    }
    UpdateLayout();
}

void TWhileBlock::Layout() {
    SetHeight(HeaderHeight() + (LoopBody ? LoopBody->Height() : 0));
}

void TWhileBlock::ApplyHeight(int value) {
    // A height below kMinHeight is ignored, so the block and its body keep their sizes.
    if (value == Height() || value < kMinHeight) return;
    Geo.Height = value;
    // The body gets only what the header leaves: a block of 200 with a header of 40 gives the body
    // 160.
    if (LoopBody) LoopBody->SetHeight(value - HeaderHeight());
    LayoutContainer();
}

int TWhileBlock::MinWidth() const {
    return kIndent + (LoopBody ? LoopBody->MinWidth() : kMinPlainWidth);
}

int TWhileBlock::MinHeight() const {
    return HeaderHeight() + (LoopBody ? LoopBody->MinHeight() : kMinHeight);
}

void TWhileBlock::ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) {
    if (LoopBody == old) LoopBody = replacement;
}

void TWhileBlock::AppendChildren(std::vector<TNassiBlock*>& out) const {
    if (LoopBody) out.push_back(LoopBody);
}
