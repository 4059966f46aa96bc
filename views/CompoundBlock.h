#pragma once
// A vertical sequence of blocks, and the root of every chart.
//
// Neighbours share one border line (each child starts one unit above the
// previous one's bottom) and the last child stretches to the sequence's
// bottom. A sequence inside another block that becomes narrower than its
// widest text moves, once, into a continuation chart of its own on the board:
// a reference block with a "** see: " link takes its place, and the moved
// sequence starts with an "** owned by: " link to the chart it came from.

#include <vector>

#include "NassiBlock.h"

class TCompoundBlock : public TNassiBlock {
  public:
    using TNassiBlock::TNassiBlock;

    TNassiKind Kind() const override { return TNassiKind::Compound; }
    bool IsReference() const override { return Moved != nullptr; }

    // Appends `block` (created with this sequence as its container) and lays out.
    void AddBlock(TNassiBlock& block);
    const std::vector<TNassiBlock*>& Children() const { return Items; }
    // On a reference block: the sequence it stands for; null otherwise.
    TCompoundBlock* ContinuationOf() const { return Moved; }

    void UpdateHeader() override {}
    void ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) override;
    int MinWidth() const override;
    int MinHeight() const override;
    void AppendChildren(std::vector<TNassiBlock*>& out) const override;

  protected:
    void ApplyWidth(int value) override;
    void ApplyHeight(int value) override;
    void Layout() override;

  private:
    bool MovesAt(int width) const;
    // Moves the sequence into a continuation chart; returns its new width.
    int MoveToContinuationChart(int width);

    std::vector<TNassiBlock*> Items;
    TCompoundBlock* Moved = nullptr;
};
