#include "views/CompoundBlock.h"

#include <algorithm>
#include <cstdlib>

#include "views/ChartBoard.h"
#include "views/ChartTree.h"

using namespace NassiLayout;

namespace {
const std::string kSeePrefix = "** see: ";
}  // namespace

void TCompoundBlock::AddBlock(TNassiBlock& block) {
    Items.push_back(&block);
    UpdateLayout();
}

void TCompoundBlock::ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) {
    const auto found = std::find(Items.begin(), Items.end(), old);
    if (found == Items.end()) return;
    Unsettle(static_cast<std::size_t>(found - Items.begin()));
    std::replace(found, Items.end(), old, replacement);
}

void TCompoundBlock::RelabelLink(const std::string& name) {
    if (!Moved || Items.empty()) return;
    Items.front()->ReplaceText(kSeePrefix + name);
    Items.front()->UpdateLayout();
}

// The child that grows while a chart is built is the last one: found at once.
void TCompoundBlock::ChildResized(const TNassiBlock& child) {
    const auto found = std::find(Items.rbegin(), Items.rend(), &child);
    Unsettle(found == Items.rend() ? 0 : static_cast<std::size_t>(Items.rend() - found - 1));
}

// Restored sizes may come from another layout than the one the settled
// children belong to.
void TCompoundBlock::RestoreGeometry(const TBlockGeometry& geometry) {
    TNassiBlock::RestoreGeometry(geometry);
    SettledItems = 0;
}

int TCompoundBlock::MinWidth() const {
    int widest = kMinPlainWidth;
    for (const TNassiBlock* child : Items)
        widest = std::max(widest, child->MinWidth());
    return widest;
}

int TCompoundBlock::MinHeight() const {
    int sum = 0;
    for (const TNassiBlock* child : Items)
        sum += child->MinHeight();
    return sum == 0 ? kMinHeight : sum;
}

void TCompoundBlock::AppendChildren(std::vector<TNassiBlock*>& out) const {
    out.insert(out.end(), Items.begin(), Items.end());
}

// Children are read by index on every step: a child's width step may replace
// it by a reference block. A child's step may also size or lay out this
// sequence anew (a nested layout); the loop then goes on as it always did, but
// trusts nothing it places after that point.
void TCompoundBlock::Layout() {
    const unsigned run = ++LayoutRuns;
    std::size_t i = std::min(SettledItems, Items.size());
    int y = i == 0 ? 0 : Items[i - 1]->Top() + Items[i - 1]->Height() - 1;
    SettledItems = i;
    std::size_t firstUntrusted = Items.size();
    for (; i < Items.size(); ++i) {
        Items[i]->SetWidth(Width());
        Items[i]->SetTop(y);
        y += Items[i]->Height() - 1;
        if (LayoutRuns != run) firstUntrusted = std::min(firstUntrusted, i);
        // A child that kept another width (too narrow for it, or a step cut
        // off by the depth guard) is tried again by every layout.
        else if (SettledItems == i && Items[i]->Width() == Width())
            SettledItems = i + 1;
    }
    Unsettle(firstUntrusted);
    SetHeight(y);
}

void TCompoundBlock::ApplyHeight(int value) {
    if (value == Height() || value < kMinHeight) return;
    Geo.Height = value;
    LayoutContainer();
    if (!Items.empty()) Items.back()->SetHeight(Height() - Items.back()->Top() + 1);
}

void TCompoundBlock::ApplyWidth(int value) {
    if (value == Width()) return;
    int width = std::abs(value);
    if (MovesAt(width)) width = MoveToContinuationChart(width);
    Geo.Width = width;
    ++LayoutRuns;
    SettledItems = 0;
    for (std::size_t i = 0; i < Items.size(); ++i)
        Items[i]->SetWidth(width);
    // A nested step may have sized the sequence otherwise meanwhile.
    SettledItems = 0;
    LayoutContainer();
    UpdateLayout();
}

bool TCompoundBlock::MovesAt(int width) const {
    return width < MinWidth() && Container() && !Items.empty() && !Moved &&
           Board().ContinuationsAllowed() && !Board().NameTaken(ContinuationName(*this));
}

int TCompoundBlock::MoveToContinuationChart(int width) {
    const std::string name = ContinuationName(*this);
    const std::string owner = OwnerName();
    TNassiBlock* container = Container();

    auto& reference = Board().Create<TCompoundBlock>(container);
    reference.Moved = this;
    reference.SetLeft(Left());
    reference.SetTop(Top());
    reference.Geo.Width = width;
    auto& see = Board().Create<TNassiBlock>(&reference);
    see.SetWidth(width);
    see.StoreHeight(kMinHeight);
    see.AddText(kSeePrefix + name);
    reference.Items.push_back(&see);

    container->ReplaceChild(this, &reference);
    SetContainer(nullptr);
    reference.UpdateLayout();

    const int fullWidth = Board().ClientWidth();
    SetLeft(0);
    SetTop(0);
    auto& header = Board().Create<TNassiBlock>(this);
    header.SetWidth(fullWidth);
    header.AddText(OwnedByText(owner));
    Items.insert(Items.begin(), &header);
    SettledItems = 0;

    SetOwnerName(name);
    RelabelOwnedByLinks(*this);
    Board().AppendChart(*this, name);
    return fullWidth;
}
