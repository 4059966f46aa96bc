#pragma once
// An if statement: the condition in a triangle header, the then part on the
// left and the optional else part on the right, side by side below it. The
// parts share the width by their minimum widths (each at least a readable
// branch width) and always have one height. An if block with an else part
// always has a then part.
//
// The header's two lines run from its top corners down to the point above
// the then part's right edge. The header is as high as the condition needs
// to stand whole above those lines, wherever that point lies: at the depth of
// the condition's last line (plus clearance) the lines leave exactly the
// condition's width (plus clearance on both sides) between them.

#include <string>

#include "views/ChartCanvas.h"
#include "views/NassiBlock.h"

class TIfThenBlock : public TNassiBlock {
  public:
    TIfThenBlock(TChartBoard& board, TNassiBlock* container);

    TNassiKind Kind() const override { return TNassiKind::IfThen; }

    const std::string& Condition() const { return ConditionText; }
    // Stores a changed condition, re-measures the header and lays out.
    void SetCondition(const std::string& text);
    // How the condition stands in the header: wrapped at `WrapWidth`, of
    // `Text` size, its top `kTextInset` below the block's top; `Depth` is
    // where the lines must leave room for it, `HeaderHeight` the header that
    // gives that room.
    struct TConditionShape {
        int WrapWidth = 1;
        TTextSize Text;
        int Depth = 0;
        int HeaderHeight = 0;
    };
    // Of all wrapping widths tried, the one that needs the lowest header.
    TConditionShape ConditionShape() const;

    TNassiBlock* ThenPart() const { return Then; }
    TNassiBlock* ElsePart() const { return Else; }
    void SetThenPart(TNassiBlock* part);
    void SetElsePart(TNassiBlock* part);

    void UpdateHeader() override;
    void ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) override;
    int MinWidth() const override;
    int MinHeight() const override;
    void AppendChildren(std::vector<TNassiBlock*>& out) const override;

  protected:
    void ApplyWidth(int value) override;
    void ApplyHeight(int value) override;
    void Layout() override;
    void PrepareRecalc() override;

  private:
    void MeasureHeader() { Geo.HeaderHeight = ConditionShape().HeaderHeight; }
    // A part's minimum width, at least a readable branch width.
    int PartMinWidth(const TNassiBlock* part) const;
    void ShareWidthBetweenParts();
    // Both parts take the larger of their heights.
    void EqualizePartHeights();

    std::string ConditionText;
    TNassiBlock* Then = nullptr;
    TNassiBlock* Else = nullptr;
};
