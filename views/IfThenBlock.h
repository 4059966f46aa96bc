#pragma once
// An if statement: the condition in a triangle header, the then part on the
// left and the optional else part on the right, side by side below it. The
// parts share the width by their minimum widths and always have one height.
// An if block with an else part always has a then part.

#include <string>

#include "NassiBlock.h"

class TIfThenBlock : public TNassiBlock {
  public:
    TIfThenBlock(TChartBoard& board, TNassiBlock* container);

    TNassiKind Kind() const override { return TNassiKind::IfThen; }

    const std::string& Condition() const { return ConditionText; }
    // Stores a changed condition, re-measures the header and lays out.
    void SetCondition(const std::string& text);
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
    void MeasureHeader() { Geo.HeaderHeight = MeasureText("", ConditionText); }
    void ShareWidthBetweenParts();
    // Both parts take the larger of their heights.
    void EqualizePartHeights();

    std::string ConditionText;
    TNassiBlock* Then = nullptr;
    TNassiBlock* Else = nullptr;
};
