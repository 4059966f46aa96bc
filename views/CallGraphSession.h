#pragma once
// The call graph's life with the current project: loading the project's ".cg"
// when a project opens, writing it and emptying everything when it closes,
// and the "make" and "build" of the call-graph window. Widget-free: the window,
// the main window and the source viewer are reached through ICallGraphHost.
//
// A ".cg" that cannot be read (damaged) gives an empty graph and one line in
// the warning list; one that cannot be written is named in the warning list
// and the old file stays as it was.

#include <functional>
#include <string>
#include <vector>

#include "views/CallGraph.h"

class TPasPPrint;
class TProjectManager;

// What the session needs of the rest of the program.
class ICallGraphHost {
  public:
    virtual ~ICallGraphHost() = default;
    // The main window's engine commands (disabled during a make or build).
    virtual void EnableParser(bool /*enabled*/) {}
    // The source viewer: saves its active file when modified; names it.
    virtual void SaveActiveSourceFile() {}
    virtual std::string ActiveSourceFile() const { return {}; }
    // The project manager's menu item is enabled (a project is open).
    virtual bool ProjectOpen() const { return false; }
    // The error-list window: emptied before a parse, shown after it when it holds lines.
    virtual void ClearErrorList() {}
    virtual void ShowErrorListWhenFilled() {}
    // The call-graph window, when it exists: empties its trees, history and
    // routine box (the class box keeps only "(all)").
    virtual void ClearWindow() {}
    // Hides the window when it exists.
    virtual void HideWindow() {}
    // Shows the window (creating it) with the class box filled with `classes`
    // followed by "(all)", and runs its class selection.
    virtual void ShowWindow(const std::vector<std::string>& /*classes*/) {}
    // Refills the class box of an existing window and runs its class selection.
    virtual void RefreshClasses(const std::vector<std::string>& /*classes*/) {}
};

class TCallGraphSession {
  public:
    TCallGraphSession(TCallGraph& graph, TPasPPrint& engine, TProjectManager& projects,
                      ICallGraphHost& host)
        : Graph(graph), Engine(engine), Projects(projects), Host(host) {}

    // Loads the project's ".cg" on top of the current lists (missing: nothing).
    void CallGraph_OpenProject();
    // Writes the project's ".cg" (when a project is open) and empties everything.
    void CallGraph_CloseProject();
    // CallGraph_CloseProject, then hides the window.
    void CallGraph_Close();
    // Shows the window with the current classes.
    void CallGraph_Update();
    // Parses one file with tia_callgraph; shows the error list when it holds lines.
    void ParseFileForCallGraph(const std::string& file);
    // The window's Make (make = true) and Build buttons.
    void MakeOrBuildCallGraph(bool make);

    // The class box's items: the classes, then "(all)".
    std::vector<std::string> ClassItems() const;

  private:
    void Warn(const std::string& text);

    TCallGraph& Graph;
    TPasPPrint& Engine;
    TProjectManager& Projects;
    ICallGraphHost& Host;
};
