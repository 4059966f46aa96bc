#pragma once
// A warning list that passes every line on to another list (the error list)
// and keeps the first one: the line that says why a parse did not write its
// file, for a caller that answers somebody who does not see the error list.

#include <string>

#include "engine/EngineHost.h"

class TFirstWarningLine : public IWarningList {
  public:
    explicit TFirstWarningLine(IWarningList& next) : next_(next) {}

    void addLine(const std::string& text, int line) override;
    void showList() override { next_.showList(); }
    void setEnabled(bool enabled) override { next_.setEnabled(enabled); }

    // The first line added; empty when none was.
    const std::string& First() const { return first_; }

  private:
    IWarningList& next_;
    std::string first_;
};
