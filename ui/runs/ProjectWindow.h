#pragma once
// The project manager's window `TFrmProject`: the units of the current project
// in a sortable list (unit, branch range, size figures) over TProjectManager,
// which owns the numbering and runs the engine; the window only shows the rows
// and turns its commands into one engine job over the selected units:
//   Format, Instrument, De-Instrument (tool bar and pop-up menu),
//   Add / Remove Post Mortem Code, Check Anomalies, Database Usage,
//   Scan Strings, Select All (pop-up menu),
//   Complete (tool bar and pop-up menu): the completion scan,
//   Call Graph (pop-up menu): the selected units parsed for the call graph,
//   which is shown afterwards.
//   ZIP (tool bar): the project's units (and forms) into "<project>.zip".
// When the engine writes the project or a unit into the results folder, the
// manager moves the project and rewrites the unit's entry; the window shows
// the failures and hands the moved project file to ProjectMoved.
// The Format, Instrument and De-Instrument buttons are enabled exactly while
// a row is selected; every command is disabled while a job runs. A job empties
// the error list first, lets the engine write its warnings there and shows
// the list when it holds lines afterwards. A double click or Enter on a row
// opens the unit's file in the main window's file loader. The list's column
// layout and sort are kept in the settings subkey "ProjectDsp".
// One instance, made hidden at start-up with the application's main form as
// owner; it must go before the engine it was lent (the main window deletes it
// first).

#include <functional>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "runs/ProjectManager.h"
#include "shell/core/BusyGuard.h"
#include "ui/kit/ToolWindow.h"

class QAction;
class QTableWidget;
class QToolBar;
class TFormTexts;
class TListLayout;
class TPasPPrint;
struct TShellSettings;

class TFrmProject : public TFrmChildWin {
    Q_OBJECT
  public:
    // `loadSourceFile` is the main window's file loader.
    TFrmProject(QWidget* owner, TPasPPrint& engine,
                std::function<void(const std::string&)> loadSourceFile);
    ~TFrmProject() override;

    void OpenProject(const std::string& projectFile, const std::vector<std::string>& units,
                     bool runtimeUnitAdded);
    void ClearProject();
    // Runs the engine with `action` over the selected rows; nothing while a
    // job runs.
    void ProcessSelected(TIA action);
    // Selects every row whose unit file was found.
    void SelectAll1Click();
    // The scope check over the selected rows into the engine's ScopeResults,
    // then AfterScopeCheck.
    void CheckScopesClick();
    // The table-usage scan over the selected rows into the engine's
    // TableUsage, then AfterDatabaseUsage.
    void DatabaseUsage1Click();
    // The string scan of the selected rows into the project's language module.
    void ScanStringsClick();
    // "Complete": lists the units that the listed units use.
    void ToolButton1Click();
    // Shows the manager's rows again, keeping their selection.
    void Refresh();
    // "Call Graph": the selected rows parsed into the call graph, then `update`.
    void CallGraph1Click();
    // The call graph that "Call Graph" records into and what shows it
    // afterwards (not owned); the command is disabled until they are set.
    void SetCallGraph(ICallGraphUnits* graph, std::function<void()> update);
    // "ZIP": packs the found units (with ZipDFM their forms) into the
    // project's archive; an existing one is replaced only after Yes, No shows
    // it. Then offers to open the archive.
    void TBZipClick();
    // "&Combine Units": writes the selected units into one new unit in the
    // project folder, opens it in the file loader and offers to compile it.
    void CombineUnits1Click();
    // After sources stopped being overwritten: offers to load `file` (the
    // main window's current file) again, so that it is written into the
    // results folder; asked only for a project outside that folder.
    void AskMoveProject(const std::string& file);
    // Switches the tool bar and the pop-up menu's commands (the busy state).
    void SetCommandsEnabled(bool enabled);
    // The main window's busy state, which a job holds while it runs (not
    // owned); without it the window switches its own commands.
    TBusyGuard* EngineBusy = nullptr;
    // The shell settings (ZipDFM); not owned; without them forms are packed.
    const TShellSettings* Settings = nullptr;
    // Opens a file with the desktop's handler; tests replace it.
    std::function<void(const std::string&)> OpenWithShell;
    // The main window's compile command for one file; without it the offer
    // to compile a combined unit is not made.
    std::function<void(const std::string&)> CompileFile;
    // The main window's step after a scope check, whoever started it: the
    // results window, or the message that nothing was found. Without it the
    // lines stay in the engine's list for whoever shows them.
    std::function<void()> AfterScopeCheck;
    // The main window's step after a table-usage scan: the list window, or
    // the message that no table was found.
    std::function<void()> AfterDatabaseUsage;

    TProjectManager Manager;
    QToolBar* ToolBar1;
    QAction* ToolForm;
    QAction* ToolInst;
    QAction* ToolDeIn;
    QAction* PostMortemCode1;
    QAction* RemovePostMortemCode1;
    QAction* CheckScopes;
    QAction* DatabaseUsage1;
    QAction* ScanStrings;
    QAction* ToolButton1;
    QAction* CallGraph1;
    QAction* SelectAll1;
    QAction* CombineUnits1;
    QAction* TBZip;
    QTableWidget* ListView1;

  signals:
    // A project was opened (its file): the reports that name it follow.
    void projectOpened(const QString& projectFile);

  protected:
    // Enter on a row opens it, as a double click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A command of the window: records its name in the trace and runs
    // `handler`.
    QAction* command(const char* name, const char* shortcut, std::function<void()> handler);
    // Runs `job` of the manager as ProcessSelected runs an engine action.
    void runJob(const std::function<void()>& job);
    // Copies the list's selection into the manager's rows.
    void takeSelection();
    void updateCommands();
    void openRow(int row);
    void applyTexts();

    TPasPPrint& engine_;
    std::function<void(const std::string&)> loadSourceFile_;
    ICallGraphUnits* callGraph_ = nullptr;
    std::function<void()> callGraphUpdate_;
    TFormTexts* texts_;
    TListLayout* layout_;
};

// The project manager's window; nullptr while none exists.
TFrmProject* FrmProject();
