#pragma once
// The engine's view of everything outside it. Each interface is lent to the
// engine by its owner (a window, the project manager, a test) and may be left
// unset: a null pointer means "not attached", and the engine then does exactly
// what it would do with a do-nothing implementation.

#include <string>
#include <vector>

// The list that shows the engine's warning lines (the error-list window).
class IWarningList {
  public:
    virtual ~IWarningList() = default;
    // Adds one line; `line` is the source line the entry points at, 0 for none.
    virtual void addLine(const std::string& text, int line) = 0;
    // Brings the window that shows the list to the front (errors and fatals).
    virtual void showList() {}
    // The driver disables the list for the duration of a parse.
    virtual void setEnabled(bool) {}
};

// Progress bar, stop button and message pumping during a parse.
class IProgressHost {
  public:
    virtual ~IProgressHost() = default;
    // Shows or hides the progress bar and the stop button.
    virtual void showProgress(bool) {}
    // Moves the progress bar to `percent` (0..100).
    virtual void setPosition(int /*percent*/) {}
    // Lets pending window messages through, so that a stop click is seen.
    virtual void processEvents() {}
    // Asks the user whether the running parse really is to be interrupted.
    virtual bool confirmStop() { return false; }
};

// The project manager, for output that goes to the results folder.
class IProjectHost {
  public:
    virtual ~IProjectHost() = default;
    // Makes `newProjectFile` the current project's project file and moves the
    // project's companion files to its folder.
    virtual void MoveProjectTo(const std::string& /*newProjectFile*/) {}
    // Rewrites the entry of `oldUnitFile` in the current project file to `newUnitFile`.
    virtual void UpdateDprEntry(const std::string& /*oldUnitFile*/,
                                const std::string& /*newUnitFile*/) {}
    // The current project file, empty when no project is open.
    virtual std::string CurrentProjectFile() const { return {}; }
};

// The source viewer, which reloads a file that the engine rewrote.
class IIncludeReload {
  public:
    virtual ~IIncludeReload() = default;
    virtual void Reload(const std::string& /*fullPath*/) {}
};

// Receives the structure charts of a tia_structo parse.
class IChartSink {
  public:
    virtual ~IChartSink() = default;
    // The parse begins; `outputLine` stays valid until parseEnded().
    virtual void parseStarted(const int* /*outputLine*/) {}
    // The parse ended (with or without errors): every chart is finished and laid out.
    virtual void parseEnded() {}
};

// Receives routines and calls of a tia_callgraph parse.
class ICallGraphSink {
  public:
    virtual ~ICallGraphSink() = default;
};

// Stores per-routine metrics while a project is current.
class IMetricsStore {
  public:
    virtual ~IMetricsStore() = default;
};

// Message boxes the engine shows outside the error routine ("File ... does not
// exist.", the nesting error of conditional directives). The shell attaches its
// dialog service; without one the message is dropped.
class IMessageSink {
  public:
    virtual ~IMessageSink() = default;
    virtual void showMessage(const std::string& caption, const std::string& text) = 0;
};

extern IMessageSink* EngineMessageSink;

// Shows a message through EngineMessageSink when one is attached.
void ShowEngineMessage(const std::string& caption, const std::string& text);
