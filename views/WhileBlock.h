#pragma once
// The loop blocks: a header band with a bold title and the loop's text, and
// the body indented on the left. While, with and for loops have the header on
// top; a repeat loop has its body on top and the "until" band at the bottom.
// A loop block built by the engine always has a body.

#include <string>

#include "views/NassiBlock.h"

class TWhileBlock : public TNassiBlock {
  public:
    TWhileBlock(TChartBoard& board, TNassiBlock* container);

    TNassiKind Kind() const override { return TNassiKind::While; }
    // The bold title the header text is measured behind.
    virtual std::string MeasuredTitle() const { return "while "; }

    const std::string& HeaderText() const { return LoopText; }
    // Stores a changed header text, re-measures the header and lays out.
    void SetText(const std::string& text);
    TNassiBlock* Body() const { return LoopBody; }
    void SetBody(TNassiBlock* body);

    void UpdateHeader() override;
    void ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) override;
    int MinWidth() const override;
    int MinHeight() const override;
    void AppendChildren(std::vector<TNassiBlock*>& out) const override;

  protected:
    void ApplyWidth(int value) override;
    void ApplyHeight(int value) override;
    void Layout() override;

  private:
    bool HeaderOnTop() const { return Kind() != TNassiKind::Repeat; }
    void MeasureHeader() { Geo.HeaderHeight = MeasureText(MeasuredTitle(), LoopText); }
    // Puts the body below a header on top.
    void PlaceBodyBelowHeader();

    std::string LoopText;
    TNassiBlock* LoopBody = nullptr;
};

class TWithBlock : public TWhileBlock {
  public:
    using TWhileBlock::TWhileBlock;
    TNassiKind Kind() const override { return TNassiKind::With; }
    std::string MeasuredTitle() const override { return "with "; }
};

class TForBlock : public TWhileBlock {
  public:
    using TWhileBlock::TWhileBlock;
    TNassiKind Kind() const override { return TNassiKind::For; }
    std::string MeasuredTitle() const override { return "for "; }
};

class TRepeatBlock : public TWhileBlock {
  public:
    using TWhileBlock::TWhileBlock;
    TNassiKind Kind() const override { return TNassiKind::Repeat; }
    std::string MeasuredTitle() const override { return "repeat until "; }
};
