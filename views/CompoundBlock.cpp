#include "CompoundBlock.h"

#include <algorithm>
#include <cstdlib>

#include "ChartBoard.h"
#include "ChartTree.h"

using namespace NassiLayout;

namespace {
const std::string kSeePrefix = "** see: ";
}  // namespace

void TCompoundBlock::AddBlock(TNassiBlock& block) {
    Items.push_back(&block);
    UpdateLayout();
}

void TCompoundBlock::ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) {
    std::replace(Items.begin(), Items.end(), old, replacement);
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
// it by a reference block.
void TCompoundBlock::Layout() {
    int y = 0;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        Items[i]->SetWidth(Width());
        Items[i]->SetTop(y);
        y += Items[i]->Height() - 1;
    }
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
    for (std::size_t i = 0; i < Items.size(); ++i)
        Items[i]->SetWidth(width);
    LayoutContainer();
    UpdateLayout();
}

bool TCompoundBlock::MovesAt(int width) const {
    return width < MinWidth() && Container() && !Items.empty() && !Moved &&
           Board().ContinuationsAllowed() && Board().IndexOfName(ContinuationName(*this)) < 0;
}

int TCompoundBlock::MoveToContinuationChart(int width) {
    const std::string name = ContinuationName(*this);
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
    header.AddText(OwnedByText(OwnerName()));
    Items.insert(Items.begin(), &header);

    SetOwnerName(name);
    InheritOwnerNames(*this);
    Board().AppendChart(*this, name);
    return fullWidth;
}
