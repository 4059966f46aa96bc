#pragma once
// How the chart and result windows reach the source viewer and the main
// window's loader, which live elsewhere: a small port that whoever owns those
// windows attaches at start-up (tests attach a recording fake). Without a
// port the requests are dropped.

#include <string>

class ISourcePort {
  public:
    virtual ~ISourcePort() = default;
    // Opens `file` in the source viewer through the main window's loader.
    virtual void LoadSourceFile(const std::string& file) = 0;
    // Moves the viewer to `line`, counted from 0.
    virtual void GotoLine(int line) = 0;
    // Searches `text` without regard to case and quietly (no message when it
    // is missing): from the top, or on from the last place found.
    virtual bool Search(const std::string& text, bool fromTop) = 0;
};

void SetSourcePort(ISourcePort* port);
ISourcePort* SourcePort();
