#pragma once
// What the main window's commands need from windows that other parts of the
// program build. The main window holds each as a port that starts empty;
// while a port is empty, the commands that need it stay disabled and their
// command-line options answer "not available yet". Tests attach fakes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QString>

class QWidget;
class TChartRecording;

#include "engine/EngineHost.h"
#include "ui/database/TableUsageView.h"

// The tabbed source viewer (TFrmSource).
class ISourceViewer {
  public:
    virtual ~ISourceViewer() = default;
    // A file is open: the viewer is visible.
    virtual bool IsVisible() const = 0;
    // Shows the viewer, restoring it when minimised.
    virtual void Show() = 0;
    // Opens `path` in a tab of its own, or activates its tab.
    virtual void ShowFile(const QString& path) = 0;
    // Closes every file, asking to save modified ones; false when the user
    // cancelled a save question (then nothing was closed).
    virtual bool CloseAll() = 0;
    virtual void CloseActive() = 0;
    virtual int FileCount() const = 0;
    // The file of every open tab, in tab order.
    virtual std::vector<std::string> OpenFileNames() const = 0;
    virtual void NextSource() = 0;
    // The active file's full name; empty while none is open.
    virtual QString ActiveFileName() const = 0;
    // Saves the active file when it is modified.
    virtual void SaveActiveFile() = 0;
    // Saves every modified file.
    virtual void SaveModifiedFiles() {}
    // Applies the reload rule (the setting ReloadFile and its question) to
    // every open file that changed on disk.
    virtual void CheckReload() {}
    // Saves the active file as `path` (its own name: Save). False on failure.
    virtual bool SaveAs(const QString& path) = 0;
    // Reads `path` from disk again into its tab.
    virtual void Reload(const QString& path) = 0;
    // Refreshes the instrumentation marks of the open files.
    virtual void UpdateInstrStatus() = 0;
    // Opens a new untitled unit holding `text`, and gives it the focus.
    virtual void NewFileWithText(const QString& text) = 0;
    // Selects line `line` (from 1) of the active file and scrolls it into view.
    virtual void SelectLine(int /*line*/) {}
    // Puts the active file's caret on `line` and `column` (both from 1; column
    // 0: the line's start) and scrolls it into view.
    virtual void GotoPosition(int /*line*/, int /*column*/) {}

    // The edit commands of the active editor.
    enum class TEdit { Undo, Cut, Copy, Paste, Delete, Find, FindAgain, GotoLine };
    virtual void Edit(TEdit command) = 0;
    struct TEditState {
        bool HasEditor = false;
        bool CanUndo = false;
        bool HasSelection = false;
    };
    virtual TEditState EditState() const = 0;
    // The viewer's window, for Order Windows; null when it has none.
    virtual QWidget* Window() = 0;
};

// The bug tracker (TFrmDBBugs) and the lookup editor (TFrmLookups).
class IBugTracker {
  public:
    virtual ~IBugTracker() = default;
    virtual void ShowBugList() = 0;
    virtual void EditLookupValues() = 0;
    // Reports > Bugs/Features (details: Bugs/Features Details): the bugs the
    // bug list shows.
    virtual void ShowBugReport(bool details) = 0;
    // Reports > Project Details: the routines of the project manager's units.
    virtual void ShowProjectDetails() = 0;
    // Reports > Project: the figures of the units listed in the project now.
    virtual void ShowProjectsOverview() = 0;
    // Help > Bug Report and the monitor's tray: the bug mail window, modal.
    virtual void MailBugReport() = 0;
    // The application's exception handler asks without a sender: while CgiMode
    // is on the report is sent at once and the window never shows (nobody
    // waits at the formatting service to press Send); otherwise as above.
    virtual void MailBugReportWithoutSender() = 0;
};

// The profile and coverage windows (TFrmProfile, TFrmCover).
class IResultWindows {
  public:
    virtual ~IResultWindows() = default;
    // Lets the user choose result files of `folder` (the result-file chooser)
    // and reads them into the profile window, then derives the coverage.
    // False when nothing was read (the chooser was cancelled).
    virtual bool ImportResults(const QString& folder) = 0;
    // Closes both windows (a project is opened or everything is closed).
    virtual void CloseResults() = 0;
    virtual void ShowProfile() = 0;
    virtual void ShowCoverage() = 0;
    // Reports > Profiling Results: the profile window's detail list in the
    // profile report (the user is told when the list is empty).
    virtual void PrintProfileReport() = 0;
    // The windows for Order Windows, made when needed; null when there are none.
    virtual QWidget* ProfileWindow() = 0;
    virtual QWidget* CoverageWindow() = 0;
    // View > Previous Branch (-1) / Next Branch (+1): the profile window
    // selects that row and shows its source.
    virtual void SelectBranch(int step) = 0;
};

// The scope-check result window (TFrmScopeErrors).
class IScopeCheckWindow {
  public:
    virtual ~IScopeCheckWindow() = default;
    // Shows the result lines of the engine's last scope check.
    virtual void ShowResults(const std::vector<std::string>& lines) = 0;
    virtual void HideResults() = 0;
};

// The UML class chart window and the reports of the uses diagram and the
// scope check (TFrmUMLGraph, TFrmUsesDiagramm, TRScopeErrors).
class IViewWindows {
  public:
    virtual ~IViewWindows() = default;
    // Shows the UML chart window and adds the classes of `symbolFile` (an
    // untitled chart is named after `projectFile`, which may be empty); for an
    // empty symbol file the window's own load command runs instead.
    virtual void ShowUmlChart(const QString& symbolFile, const QString& projectFile) = 0;
    // The uses diagram of `projectFile` in the print preview.
    virtual void ShowUnitsReport(const QString& projectFile, bool withImplementation) = 0;
    // The scope-check report of `file` over `lines` in the print preview.
    virtual void ShowScopeReport(const QString& file, const std::vector<std::string>& lines) = 0;
    // Close All: frees the UML chart window.
    virtual void CloseViews() = 0;
};

// The structure-chart window (TFrmStructos).
class IStructureChartWindow {
  public:
    virtual ~IStructureChartWindow() = default;
    // Frees the charts shown so far and answers the empty chart list that the
    // engine fills next; valid until the next Renew.
    virtual IChartSink& Renew() = 0;
    // The window shows the charts of `file` as it was at `age` (its last
    // modification, in ms since the epoch).
    virtual bool Shows(const QString& file, qint64 age) const = 0;
    virtual void Remember(const QString& file, qint64 age) = 0;
    // The parse that filled the list from Renew has ended.
    virtual void ChartsBuilt() = 0;
    // Shows the window (restored when minimised) and, when given, the chart of `routine`.
    virtual void ShowCharts(const QString& routine = {}) = 0;
    // The window that ShowCharts showed, null while there is none.
    virtual QWidget* ChartWindow() const = 0;
    // The window, made when needed (Order Windows places it); null when there is none.
    virtual QWidget* MadeChartWindow() = 0;
    // The chart report of the charts shown, prepared and previewed.
    virtual void ShowReport() = 0;
    // Closes the window and frees its charts (a project opens, Close All).
    virtual void FreeCharts() = 0;
    // Frees the charts shown so far and answers an empty recording of the
    // chart calls that the engine makes next, laid out as the window lays
    // out its charts; used while the window lives.
    virtual std::unique_ptr<TChartRecording> NewRecording() = 0;
    // Writes the charts that `recording` holds the calls of as an HTML page,
    // drawn 640 pixels wide at most, with the parse's error lines (if any)
    // above them; returns its file name. Throws std::runtime_error naming a
    // file it cannot write.
    virtual std::string WriteHtmlPage(const TChartRecording& recording,
                                      const std::vector<std::string>& parseErrors) = 0;
};

// The learn dialog (TFrmLearnCases): the identifier spellings a format met
// that the dictionary spells otherwise (the source's and the dictionary's).
class ILearnCasesDialog {
  public:
    virtual ~ILearnCasesDialog() = default;
    virtual void ShowLearned(const std::vector<std::pair<std::string, std::string>>& spellings) = 0;
};
