#pragma once
// A try statement: a "try" line, the protected part, the handler keyword line
// ("except" or "finally") and the handler part, both parts indented on the
// left. The header height is always one measured line behind the title "try".

#include <string>

#include "views/NassiBlock.h"

class TTryBlock : public TNassiBlock {
  public:
    TTryBlock(TChartBoard& board, TNassiBlock* container);

    TNassiKind Kind() const override { return TNassiKind::Try; }

    TNassiBlock* TryPart() const { return Protected; }
    TNassiBlock* HandlerPart() const { return Handler; }
    void SetTryPart(TNassiBlock* part);
    void SetHandlerPart(TNassiBlock* part);
    const std::string& HandlerKeyword() const { return Keyword; }
    // Stores the keyword; the layout does not depend on it.
    void SetHandlerKeyword(const std::string& keyword) { Keyword = keyword; }

    void UpdateHeader() override;
    void ReplaceChild(TNassiBlock* old, TNassiBlock* replacement) override;
    int MinWidth() const override;
    int MinHeight() const override;
    void AppendChildren(std::vector<TNassiBlock*>& out) const override;

  protected:
    void ApplyWidth(int value) override;
    void Layout() override;

  private:
    void MeasureHeader() { Geo.HeaderHeight = MeasureText("try", "X"); }

    TNassiBlock* Protected = nullptr;
    TNassiBlock* Handler = nullptr;
    std::string Keyword;
};
