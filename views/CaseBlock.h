#pragma once
// A case statement: the selector header, a sloped band, a row of label cells
// and one column per branch. Branches share the width by their minimum
// widths (a branch is at least as wide as its label); reference blocks
// (branches moved into continuation charts) share what the other branches
// leave. The label row is as high as the tallest label wrapped in its cell,
// so that a label written on several lines is shown whole.

#include <string>
#include <vector>

#include "views/NassiBlock.h"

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
    // Width at which label `index` is wrapped in its cell.
    int LabelWrapWidth(std::size_t index) const;
    // How much wider the block must grow before every column shows its label
    // and its branch whole: the largest shortage of a column times the number
    // of columns, as the columns share the width (0 when nothing is short).
    int ColumnShortfall() const;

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
    // A branch's minimum width, at least its label's widest line.
    int BranchMinWidth(std::size_t index) const;
    // The label row's height for the current cell widths.
    int MeasureLabelRow() const;
    // The column limit and the share added to each branch's minimum width,
    // from the branches' minimum widths.
    void ColumnShares(const std::vector<int>& minimums, int& column, int& extra) const;

    std::string SelectorText;
    std::vector<std::string> LabelTexts;
    std::vector<TNassiBlock*> Branches;
};
