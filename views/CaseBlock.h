#pragma once
// A case statement: the selector header, a sloped band, a row of label cells
// and one column per branch. Branches share the width by their minimum
// widths; reference blocks (branches moved into continuation charts) share
// what the other branches leave.

#include <string>
#include <vector>

#include "NassiBlock.h"

class TCaseBlock : public TNassiBlock {
  public:
    TCaseBlock(TChartBoard& board, TNassiBlock* container);

    TNassiKind Kind() const override { return TNassiKind::Case; }

    const std::string& Selector() const { return SelectorText; }
    // Stores a changed selector, re-measures the header and lays out.
    void SetSelector(const std::string& text);
    // Appends a branch (a sequence created with this block as its container).
    void AddCase(const std::string& label, TNassiBlock& branch);
    const std::vector<std::string>& Labels() const { return LabelTexts; }
    const std::vector<TNassiBlock*>& Cases() const { return Branches; }
    // Top of the branch row: header, band and label row (overlapping by one line).
    int BranchRowTop() const;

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
    void MeasureHeader() { Geo.HeaderHeight = MeasureText("case ", SelectorText); }
    // The column limit and the share added to each branch's minimum width.
    void ColumnShares(int& column, int& extra) const;

    std::string SelectorText;
    std::vector<std::string> LabelTexts;
    std::vector<TNassiBlock*> Branches;
};
