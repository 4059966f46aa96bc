#pragma once
// A vertical sequence of blocks, and the root of every chart.
//
// Neighbours share one border line (each child starts one unit above the
// previous one's bottom) and the last child stretches to the sequence's
// bottom. A sequence inside another block that becomes narrower than its
// widest text moves, once, into a continuation chart of its own on the board:
// a reference block with a "** see: " link takes its place, and the moved
// sequence starts with an "** owned by: " link to the chart it came from.
//
// A layout places the children again only from the first one that may have
// moved: while a chart is built, each new statement is laid out once instead
// of its whole sequence, which made a long routine's chart quadratic.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "views/NassiBlock.h"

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
    // On a reference block: links to the continuation chart under `name`.
    void RelabelLink(const std::string& name);

    // On a chart root: the name of the chart, which every block of it owns
    // (OwnerName), and the purpose text of its routine's comment block.
    const std::string& ChartName() const { return Root ? Root->Name : kNoText; }
    void SetOwnerName(const std::string& name) { RootTexts().Name = name; }
    const std::string& Description() const { return Root ? Root->Description : kNoText; }
    void SetDescription(const std::string& text) { RootTexts().Description = text; }

    void UpdateHeader() override {}
    void ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) override;
    int MinWidth() const override;
    int MinHeight() const override;
    void AppendChildren(std::vector<TNassiBlock*>& out) const override;
    void RestoreGeometry(const TBlockGeometry& geometry) override;

  protected:
    void ApplyWidth(int value) override;
    void ApplyHeight(int value) override;
    void Layout() override;
    void ChildResized(const TNassiBlock& child) override;

  private:
    // The children from `index` on may no longer lie where the last layout put them.
    void Unsettle(std::size_t index) { SettledItems = std::min(SettledItems, index); }

    bool MovesAt(int width) const;
    // Moves the sequence into a continuation chart; returns its new width.
    int MoveToContinuationChart(int width);

    struct TRootTexts {
        std::string Name;
        std::string Description;
    };
    TRootTexts& RootTexts() {
        if (!Root) Root = std::make_unique<TRootTexts>();
        return *Root;
    }
    static inline const std::string kNoText;

    std::vector<TNassiBlock*> Items;
    // Only chart roots have texts of their own.
    std::unique_ptr<TRootTexts> Root;
    // The leading children that have this sequence's width and lie at the
    // tops a layout gives them, with the heights they had there: laying them
    // out again would change nothing.
    std::size_t SettledItems = 0;
    // Counts the layouts and width steps of this sequence, so that a layout
    // can tell that another one ran inside it.
    unsigned LayoutRuns = 0;
    TCompoundBlock* Moved = nullptr;
};
