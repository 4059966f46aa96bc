/*
 * Base for every chart block: it keeps the board, its container and a canvas for measuring,
 * together with its geometry relative to the container. Every width, height and layout request
 * passes through a board-wide TLayoutDepth guard before reaching the virtual ApplyWidth,
 * ApplyHeight or Layout that subclasses override. A height change travels upward via
 * LayoutContainer, which tells the container which child changed before laying the container out
 * again.
 */
#include "views/NassiBlock.h"

#include <algorithm>
#include <cstdlib>

#include "views/ChartBoard.h"
#include "views/ChartCanvas.h"
#include "views/CompoundBlock.h"
#include "views/ProfileAnnotation.h"

using namespace NassiLayout;

// Text is measured with the container's canvas, or the board's for a root, and the block starts as
// wide as its container.
TNassiBlock::TNassiBlock(TChartBoard& board, TNassiBlock* container)
    : Host(board),
      Outer(container),
      Surface(container ? &container->Canvas() : &board.Canvas()),
      FirstLine(board.CurrentLine()) {
    Geo.Width = container ? container->Width() : board.ClientWidth();
}

// Only a compound root carries a chart name; otherwise a static empty string is returned, so the
// reference stays valid.
const std::string& TNassiBlock::OwnerName() const {
    const TNassiBlock* root = this;
    while (root->Container())
        root = root->Container();
    static const std::string none;
    const auto* chart = dynamic_cast<const TCompoundBlock*>(root);
    return chart ? chart->ChartName() : none;
}

int TNassiBlock::AbsLeft() const {
    int x = 0;
    // Left is relative to the container, so the offsets are summed: a block at 5 inside a
    // container at 20 inside a root at 0 has AbsLeft 25.
    for (const TNassiBlock* block = this; block; block = block->Container())
        x += block->Left();
    return x;
}

int TNassiBlock::AbsTop() const {
    int y = 0;
    for (const TNassiBlock* block = this; block; block = block->Container())
        y += block->Top();
    return y;
}

void TNassiBlock::SetTop(int value) {
    // A negative top is ignored and the old top kept.
    if (value >= 0) Geo.Top = value;
}

void TNassiBlock::SetWidth(int value) {
    // When the guard refuses, the step is skipped, not queued.
    const TChartBoard::TLayoutDepth depth(Host);
    if (depth.Allowed()) ApplyWidth(value);
}

void TNassiBlock::SetHeight(int value) {
    const TChartBoard::TLayoutDepth depth(Host);
    if (depth.Allowed()) ApplyHeight(value);
}

void TNassiBlock::UpdateLayout() {
    const TChartBoard::TLayoutDepth depth(Host);
    if (depth.Allowed()) Layout();
}

// Iterative, so that the walk up a deep chart needs no stack of its own.
void TNassiBlock::RecalcUpward() {
    for (TNassiBlock* block = this; block; block = block->Container()) {
        // Each level resets its parts before laying out, from this block up to the root.
        block->PrepareRecalc();
        block->UpdateLayout();
    }
}

int TNassiBlock::MinWidth() const {
    return Canvas().TextWidth(Text(), false) + kMinWidthMargin;
}

int TNassiBlock::MinBranchWidth() const {
    return std::max(kMinPlainWidth, kReadableBranchLines * Canvas().LineHeight());
}

int TNassiBlock::MinHeight() const {
    return Canvas().LineHeight() + kMinHeightMargin;
}

void TNassiBlock::AddText(const std::string& text) {
    StatementText += text;
    UpdateLayout();
}

void TNassiBlock::ApplyWidth(int value) {
    const int width = std::abs(value);
    // The signed value is compared, so passing -Width() forces a fresh layout at the same width; a
    // width of 200 set as -200 still stores 200 and lays out.
    if (value == Geo.Width || width < kMinPlainWidth) return;
    Geo.Width = width;
    UpdateLayout();
}

void TNassiBlock::ApplyHeight(int value) {
    // A changed height is reported to the container.
    if (value == Geo.Height || value < kMinHeight) return;
    Geo.Height = value;
    LayoutContainer();
}

void TNassiBlock::Layout() {
    const TShownText room = RoomForText(Text());
    // Text shown in any style other than Normal is measured bold.
    SetHeight(MeasureText("", room.Text, room.Style != TShownStyle::Normal));
}

int TNassiBlock::MeasureText(const std::string& title, const std::string& text, bool bold) const {
    // A title, measured bold, narrows the wrap width; empty text is still one line high, plus the
    // inset above and below.
    const int left = title.empty() ? 0 : Canvas().TextWidth(title, true);
    const int right = Geo.Width - 2 * kTextInset;
    const int height =
        text.empty() ? Canvas().LineHeight() : Canvas().WrappedTextHeight(text, right - left, bold);
    return height + 2 * kTextInset;
}

void TNassiBlock::LayoutContainer() {
    if (!Outer) return;
    // The container must learn which child changed before laying out again.
    Outer->ChildResized(*this);
    Outer->UpdateLayout();
}
