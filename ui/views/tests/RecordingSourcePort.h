#pragma once
// A source port that records what the windows ask of the source viewer.

#include <string>
#include <vector>

#include "ui/views/SourcePort.h"

class TRecordingSourcePort : public ISourcePort {
  public:
    TRecordingSourcePort() { SetSourcePort(this); }
    ~TRecordingSourcePort() override { SetSourcePort(nullptr); }
    void LoadSourceFile(const std::string& file) override { Calls.push_back("load " + file); }
    void GotoLine(int line) override { Calls.push_back("goto " + std::to_string(line)); }
    bool Search(const std::string& text, bool fromTop) override {
        Calls.push_back((fromTop ? "search top " : "search on ") + text);
        return true;
    }
    std::vector<std::string> Calls;
};
