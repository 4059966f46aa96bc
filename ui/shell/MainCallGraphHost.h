#pragma once
// The call-graph session's host in the program: the window's part
// (TCallGraphWindowHost) and the main window's part: its engine commands'
// busy state, the source viewer's active file and the error list. A window
// made on first use gets the session for Make and Build and the port that
// opens a routine's source.

#include "ui/views/CallGraphWindow.h"

class TFrmMainWickamNormal;

class TMainCallGraphHost : public TCallGraphWindowHost {
  public:
    TMainCallGraphHost(TFrmMainWickamNormal& main, const TCallGraph& graph)
        : TCallGraphWindowHost(graph), Main(main), Graph(graph) {}

    // Set once the session exists; the window is handed it when it is made.
    void SetSession(TCallGraphSession* session) { Session = session; }
    // The file loader and the source viewer's search (not owned; null: none).
    void SetSourcePort(ICallGraphSourcePort* port);

    void EnableParser(bool enabled) override;
    void SaveActiveSourceFile() override;
    std::string ActiveSourceFile() const override;
    bool ProjectOpen() const override;
    void ClearErrorList() override;
    void ShowErrorListWhenFilled() override;
    void ShowWindow(const std::vector<std::string>& classes) override;

  private:
    TFrmMainWickamNormal& Main;
    const TCallGraph& Graph;
    TCallGraphSession* Session = nullptr;
    ICallGraphSourcePort* SourcePort = nullptr;
};
