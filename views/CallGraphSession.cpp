/*
 * Ties the call graph to the project's life: opening a project loads its ".cg" file into Graph,
 * closing saves Graph there and empties it and the window, and a make or build fills it by parsing
 * under tia_callgraph. Load, save and parse failures it catches go to the warning list, when there
 * is one.
 */
#include "views/CallGraphSession.h"

#include <filesystem>
#include <stdexcept>

#include "engine/PasPPrint.h"
#include "engine/SafeFile.h"
#include "engine/Trace.h"
#include "runs/ProjectManager.h"
#include "views/CallGraphFile.h"

void TCallGraphSession::Warn(const std::string& text) {
    if (Engine.WarningListbox) Engine.WarningListbox->addLine(text, 0);
}

void TCallGraphSession::CallGraph_OpenProject() {
    NoteLastAction("CallGraph_OpenProject");
    if (Projects.DprFile.empty()) return;
    const std::string name = CallGraphFileOf(Projects.DprFile);
    std::error_code missing;
    // The error_code form makes a missing or unreadable entry skip the load instead of throwing.
    if (!std::filesystem::is_regular_file(name, missing)) return;
    std::string error;
    std::optional<TCallGraph> stored;
    try {
        // Decoded into a graph of its own, so a damaged file leaves Graph as it was.
        stored = DecodeCallGraph(ReadWholeFile(name), error);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (!stored) {
        Warn("Call graph file " + name + " ignored: " + error);
        return;
    }
    // Added to whatever Graph already holds: dates, then routines, then entries.
    for (const auto& [file, date] : stored->MakeDates())
        Graph.SetMakeDate(file, date);
    for (const std::string& routine : stored->Funcs().Items())
        Graph.AddFunction(routine);
    for (const TCallEntry& entry : stored->Entries())
        Graph.AddStoredEntry(entry.FullFileName(), entry.Caller, entry.Callee, entry.CallCount);
}

void TCallGraphSession::CallGraph_CloseProject() {
    NoteLastAction("CallGraph_CloseProject");
    if (!Projects.DprFile.empty()) {
        try {
            SaveCallGraph(CallGraphFileOf(Projects.DprFile), Graph);
        } catch (const std::exception& failure) {
            // A failed save is only warned about; the graph and window are emptied all the same.
            Warn(failure.what());
        }
    }
    Graph.Clear();
    Host.ClearWindow();
}

void TCallGraphSession::CallGraph_Close() {
    NoteLastAction("CallGraph_Close");
    CallGraph_CloseProject();
    Host.HideWindow();
}

void TCallGraphSession::CallGraph_Update() {
    NoteLastAction("CallGraph_Update");
    Host.ShowWindow(ClassItems());
}

std::vector<std::string> TCallGraphSession::ClassItems() const {
    std::vector<std::string> items = Graph.Classes().Items();
    // "(all)" always follows the sorted class names.
    items.emplace_back("(all)");
    return items;
}

void TCallGraphSession::ParseFileForCallGraph(const std::string& file) {
    Host.ClearErrorList();
    Engine.SetFileName(file);
    // Set before ParserExecute runs; the error list is shown afterwards whether or not it threw.
    Engine.InstrumentAction = tia_callgraph;
    try {
        Engine.ParserExecute();
    } catch (const std::exception& failure) {
        Warn(failure.what());
    }
    Host.ShowErrorListWhenFilled();
}

void TCallGraphSession::MakeOrBuildCallGraph(bool make) {
    Host.EnableParser(false);
    Host.SaveActiveSourceFile();
    if (Host.ProjectOpen()) {
        NoteLastAction("make/build project");
        if (make)
            Projects.ToolMakeCallGraph(Graph);
        else
            Projects.ToolBuildCallGraph(Graph);
    } else {
        const std::string file = Host.ActiveSourceFile();
        NoteLastAction("make/build " + file);
        // Without a project the graph is emptied first, so it then holds only the active file's
        // calls.
        CallGraph_CloseProject();
        if (!file.empty()) {
            ParseFileForCallGraph(file);
            Projects.UpdateUnitMetrics();
        }
    }
    Host.EnableParser(true);
    // The class list is refreshed from the graph just filled.
    Host.RefreshClasses(ClassItems());
}
