/*
 * Lays out a try block from top to bottom: a header band measured for "try", the protected part, a
 * keyword line as tall as the header, then the handler part. Both parts are indented by kIndent
 * and are as wide as the block minus that indent. Setting a part places and sizes it, then lays
 * the block out again. ApplyWidth passes widths down, and Layout sums the heights into the block's
 * own height through SetHeight.
 */
#include "views/TryBlock.h"

#include <algorithm>
#include <cstdlib>

using namespace NassiLayout;

namespace {
// Space below the handler part.
constexpr int kTryFooter = 4;
}  // namespace

TTryBlock::TTryBlock(TChartBoard& board, TNassiBlock* container) : TNassiBlock(board, container) {
    MeasureHeader();
}

void TTryBlock::UpdateHeader() {
    MeasureHeader();
    UpdateLayout();
}

void TTryBlock::SetTryPart(TNassiBlock* part) {
    Protected = part;
    if (!part) return;
    // Placed one unit above the header's bottom, so the two borders overlap.
    part->SetTop(HeaderHeight() - 1);
    part->SetLeft(kIndent);
    part->SetWidth(Width() - kIndent);
    UpdateLayout();
}

void TTryBlock::SetHandlerPart(TNassiBlock* part) {
    Handler = part;
    if (!part) return;
    part->SetLeft(kIndent);
    part->SetWidth(Width() - kIndent);
    // An empty handler still gets the minimum height, so the keyword line and the footer stay
    // separated.
    if (Handler->Height() < kMinHeight) Handler->SetHeight(kMinHeight);
    UpdateLayout();
}

void TTryBlock::ApplyWidth(int value) {
    if (value == Width()) return;
    Geo.Width = std::abs(value);
    // Until both parts are set, only the block's own width changes; the parts get their widths
    // once both exist.
    if (!Protected || !Handler) return;
    Protected->SetWidth(Width() - kIndent);
    Handler->SetWidth(Width() - kIndent);
    UpdateLayout();
}

// The handler keyword line lies between the two parts.
void TTryBlock::Layout() {
    // Example: header 20, protected part 50, handler 30. The protected part sits at 19, y becomes
    // 40 + 50 = 90, the handler sits at 88, and the block is 90 + 30 + 4 = 124 high.
    int y = 2 * HeaderHeight();
    if (Protected) {
        Protected->SetTop(HeaderHeight() - 1);
        y += Protected->Height();
    }
    if (Handler) {
        Handler->SetTop(y - 2);
        y += Handler->Height();
    }
    SetHeight(y + kTryFooter);
}

int TTryBlock::MinWidth() const {
    int widest = kMinPlainWidth;
    for (const TNassiBlock* part : {Protected, Handler})
        if (part) widest = std::max(widest, part->MinWidth());
    return widest;
}

// Applies the same sum as Layout, using each part's minimum height.
int TTryBlock::MinHeight() const {
    int height = 2 * HeaderHeight() + kTryFooter;
    for (const TNassiBlock* part : {Protected, Handler})
        if (part) height += part->MinHeight();
    return height;
}

void TTryBlock::ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) {
    // Only the pointer is swapped; the replacement is neither placed nor sized until the next
    // layout.
    if (Protected == old) Protected = replacement;
    if (Handler == old) Handler = replacement;
}

void TTryBlock::AppendChildren(std::vector<TNassiBlock*>& out) const {
    if (Protected) out.push_back(Protected);
    if (Handler) out.push_back(Handler);
}
