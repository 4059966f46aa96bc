#pragma once
// The main window: `TFrmMainWickamNormal` in a normal instance, `TFrmMainWickam`
// (the same window under the server's class name) in the server instance.
//
// It owns the main instance of the engine (PasPPrint1) and the shell's
// settings: both are read when the window is created and written when it is
// destroyed (the engine's formatter options also after the Options command).
// It carries out command lines through its TCommandInterpreter and is the
// receiving end of the window-message protocol for its class: "WM_ARGUMENTS"
// runs a command line and answers its result text (in the server followed by
// the texts of the boxes it showed nobody meanwhile), "WM_WKSYNCHRONIZE" reloads
// the engine's options that the other instance changed. Commands that later
// parts of the program provide are present in the menu as disabled items and
// answer a command line with a "not available" result instead of doing nothing.
// While the engine parses, the progress panel shows how far it got, and its
// stop button asks whether to interrupt the parse.
//
// Every way of opening a file ends in LoadSourceFile: a project is formatted
// and handed to the project manager, any other file goes to the source viewer;
// File > Reopen keeps the recent projects and files (TRecentFiles). The
// commands that run the engine share one busy state (EngineBusy): while any of
// them runs, every engine-starting item and its key is disabled. Compile runs
// Free Pascal with its output in the error list; Run starts the built program
// in the target folder with the run parameters. Windows that other parts build
// are reached through the ports of MainWindowPorts.h; UpdateMenuState keeps
// the items that need an empty port disabled.
//
// Caller protocol: create the window after the message catalogue; call
// listen() once the event loop runs requests (Startup does both).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include "engine/PasPPrint.h"
#include "platform/MessageReceiver.h"
#include "shell/core/BusyGuard.h"
#include "shell/core/CommandInterpreter.h"
#include "shell/core/OptionsTransfer.h"
#include "shell/core/OutputLines.h"
#include "shell/core/RecentFiles.h"
#include "shell/core/ShellSettings.h"
#include "shell/core/TourSettings.h"
#include "shell/core/Tutor.h"
#include "ui/shell/ErrorJumpTarget.h"
#include "ui/shell/MainCallGraphHost.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindowPorts.h"
#include "ui/shell/StructosPort.h"
#include "ui/shell/TourWorkspace.h"
#include "views/CallGraph.h"
#include "views/CallGraphSession.h"
#include "views/CallGraphSink.h"

class TFormTexts;
class TFrmProject;
class TMessageEndpoint;
class TProgressPanel;
class TQSettingsStore;
class TRequestQueue;

// The learn dialog of the dictionary windows, shown modally over `Parent`.
class TLearnCasesRunner : public ILearnCasesDialog {
  public:
    explicit TLearnCasesRunner(QWidget* parent) : Parent(parent) {}
    void ShowLearned(const std::vector<std::pair<std::string, std::string>>& spellings) override;

  private:
    QWidget* Parent;
};

class TFrmMainWickamNormal : public QMainWindow, public IShellCommands, public IMessageReceiver {
    Q_OBJECT
    // First: the engine saves its options through it when it is destroyed.
    std::unique_ptr<TQSettingsStore> EngineStore;

  public:
    explicit TFrmMainWickamNormal(QWidget* parent = nullptr);
    ~TFrmMainWickamNormal() override;

    // The window class under which other instances find this window.
    QString ProtocolClassName() const { return metaObject()->className(); }
    // Starts answering the protocol's requests for this window's class.
    void Listen(TRequestQueue& queue);

    // Carries out `commandText` (program path first) and returns its result text;
    // in server mode the command is logged in the monitor first.
    std::string ProcessCommand(const std::string& commandText);
    // Formats `fileName` on disk, in place, with the main engine. Returns an
    // empty text when the file was written, else why not.
    std::string FormatFileInPlace(const std::string& fileName);
    // The server opens no file: a request's command works on the file it
    // names. Parses `fileName` with `action` (in place when `inPlace`, else
    // where the options put the output); nothing when the output was
    // written, else the answer that says why not, with the request's outcome
    // recorded: no such file (3), or a file that did not parse (4, its first
    // error). A file that could not be read or written reaches the caller.
    std::optional<std::string> ParseRequestFile(const std::string& fileName, TIA action,
                                                bool inPlace);
    // "-i", "-k" and "-d" in the server, on the request's file: the scope
    // check's and the table scan's findings are the answer.
    std::string CarryOutOnRequestFile(TShellCommand command, const std::string& fileName);

    // Options > Setup: exchanges the options with the attached editor (the
    // options dialog); `page` shows that page alone.
    void Setup1Click(std::optional<int> page = {});
    // File > Assistant and "-w": the engine commands stay off while the
    // assistant (Assistant, set by start-up) runs.
    void Assistant1Click();
    // Help > Tutorials: the tours that `tours` makes (by number: 0 call graph,
    // 1 profile, 2 post-mortem, 3 code patterns) become available; the
    // others keep answering "not available yet".
    void AttachTours(std::function<std::unique_ptr<TBaseTutor>(int tour)> tours);
    void TutorialClick(int tour);
    // Selects `line` of the active file in the source viewer.
    void ShowSourceLine(int line);
    std::function<void()> Assistant;
    // Attaches the options dialog (not owned); until then Setup is disabled.
    void SetOptionsEditor(IOptionsEditor* editor);
    // Attaches the project manager's window, which View > Project Manager then
    // shows. The window works with PasPPrint1, so this window deletes it first
    // when it goes.
    void AttachProjectManager(TFrmProject* window);
    // The project manager window; nullptr while none is attached.
    TFrmProject* ProjectManagerWindow() const;
    // Hands the settings that the engine's checks and the project manager read
    // (anomaly set, rules, excluded units, hiding class-library units) to
    // them; done at start, after the options dialog and before each command.
    void HandScopeCheckSettingsToEngine();
    void English1Click();
    void German1Click();

    // The current project or source file; the window's caption. Empty while
    // none is open (the caption then shows "@noproject").
    const QString& CurrentFile() const { return CurrentFile_; }

    // --- Ports to windows of other parts (not owned; nullptr detaches) ---
    void SetSourceViewer(ISourceViewer* viewer);
    // The source viewer's port; nullptr while none is attached.
    ISourceViewer* SourceViewerPort() const { return SourceViewer; }
    void SetResultWindows(IResultWindows* windows);
    void SetScopeCheckWindow(IScopeCheckWindow* window);
    void SetViewWindows(IViewWindows* windows);
    void SetTableUsageWindow(ITableUsageWindow* window);
    void SetStructureChartWindow(IStructureChartWindow* window);
    void SetLearnCasesDialog(ILearnCasesDialog* dialog);
    void SetBugTracker(IBugTracker* tracker);
    // The source viewer's instrumentation status of its active file: whether
    // Run > Instrument and De-Instrument may run on it (a unit of the project
    // that is not instrumented, an instrumented one; neither for a file outside
    // the project). Both are allowed until the viewer first tells; the
    // open-state rules and the busy state still apply.
    void EnableInstrumentCommands(bool instrument, bool deinstrument);
    // The real structure-chart window's port, attached unless a test replaces
    // it; the windows of runs hand it the source viewer and the profile lookup.
    TStructosPort& Structos() { return StructosPort; }
    // Open Source of the call-graph window: the file loader and the viewer's search.
    void SetCallGraphSourcePort(ICallGraphSourcePort* port) { CallGraphHost.SetSourcePort(port); }
    // An id under which a later "show" request finds `window` (the "-s" answer).
    qint64 ReportWindow(QWidget* window);

    // --- Files, recent files and menu state ---
    // File > Open: every chosen file in turn.
    void BtnOpenClick();
    void Save1Click();
    void SaveAs1Click();
    // Puts `fileName` first in its group of File > Reopen.
    void UpdateRecentFiles(const std::string& fileName);
    // Empties File > Reopen (the options dialog's reset of the list).
    void ResetRecentFiles();
    const TRecentFiles& RecentFiles() const { return Recent; }
    // Puts File > Reopen back as `recent` holds it (what a tour changed).
    void RestoreRecentFiles(const TRecentFiles& recent);
    // The project manager moved the project to `newProjectFile`.
    void MoveProjectTo(const std::string& newProjectFile);
    // Enables the items by what is open, by the attached ports and by the busy state.
    void UpdateMenuState();
    // The folder of the built program, with a trailing "/".
    std::string GetTargetDir() const;
    // File > Close All; false when the user cancelled a save question.
    bool CloseAll1Click();
    void ProjectSource1Click();

    // --- Engine, compile and run commands ---
    // The one busy state of the engine commands.
    TBusyGuard EngineBusy{[this](bool enabled) { EngineBusyChanged(enabled); }};
    // Runs the engine with `action` on the active file; true when it wrote its output.
    bool FormatCode(TIA action);
    void BtnPrettyClick();
    void Instrument1Click();
    void DeInstrument1Click();
    void AddPostMortemCode1Click();
    void RemovePostMortemCode1Click();
    // Compiles `fileName` with Free Pascal; true when the result file exists
    // afterwards. `quiet` leaves out the success box.
    bool CompileFile(const std::string& fileName, bool quiet);
    // The process runner's character event while the compiler runs: builds
    // the compiler's lines into the error list. FinishCompilerOutput hands
    // over a last line without a line end.
    void CompilerCharReceived(char ch) { CompilerLines.Add(ch); }
    void FinishCompilerOutput();
    // Run > Compile Project (CurrentFile) and Run > Compile (the engine's file).
    void Compile1Click(bool quiet = false);
    void CompileUnitClick(bool quiet = false);
    // Run > Run: starts the built program in the target folder with the run
    // parameters and waits for it; then imports its results unless told not to.
    void Run1Click(bool importResults = true);
    void Import1Click();
    void RunParameters1Click();
    // Run > Build all & Run.
    void BtnBuildClick();
    // "-b": formats every "*.pas" of the folder of a chosen file.
    void Batchtest1Click();
    // "-bp": formats every project below a folder asked for.
    void TestProjects();

    // --- Edit, views and analyses ---
    enum class TPasteAs { File, Procedure, Block };
    void PasteAs(TPasteAs kind);
    // Run > Learn Identifiers: formats the active file and offers the
    // spellings it met that the dictionary spells otherwise.
    void LearnIdentifiers1Click();
    // Run > Scan Strings (TMultiLang), "-m".
    void StringScan1Click();
    // Run > Analyze Database, "-d", and its end.
    void DBreport1Click();
    void AfterDBTableOverview();
    // The structure charts of `fileName` into a renewed chart window; true when
    // the parse wrote its output. Without `charted` the file is parsed as for
    // its charts, but none is built and the chart window is freed. With
    // `recording` the chart calls go there instead of the chart window.
    bool GenerateNassisForFile(const std::string& fileName, bool charted = true,
                               IChartSink* recording = nullptr);
    // Reports > Nassi Charts, "-s": the charts of the active file (in server
    // mode of `requestFile`), without a new parse while the chart window shows
    // the file unchanged.
    // Returns the chart window's id ("-s" answers it), 0 when it was not shown.
    // `withReport` (the wizard's call) also prepares and shows the chart report.
    qint64 ClkFrmStructos(const std::string& requestFile = {}, bool withReport = false);
    // "-sj": the charts of `fileName` as an HTML page; returns its file name.
    std::string NassiHtmlReport(const std::string& fileName);
    // The profile window's chart button: the charts of `file` (parsed anew
    // unless the chart window shows it unchanged) with `routine`'s chart shown.
    void ShowChartsOf(const std::string& file, const std::string& routine);
    // View > Call Graph, "-cg": shows the call-graph window and makes the graph.
    void CallGraph1Click();
    // The call graph of the current project (or of the active file).
    TCallGraph CallGraph;
    // Made with the project manager; null before.
    TCallGraphSession* CallGraphSession() { return CallGraphSession_.get(); }
    // Run > Check for Anomalies on the active file.
    void CheckScopes1Click();
    // The scope check over every unit of the open project, then its results.
    void CheckProjectScopes();
    // The scope check's end: the result items, "@noscope" or the result window.
    void AfterScope();
    // View > UML Charts: the chart of the active file's symbol file, or the
    // chart window's load command while no file is open.
    void UMLCharts1Click();
    // Reports > Units: the uses diagram of the project manager's project.
    void ReportUnits1Click();
    // Reports > Scope Check (also the result window's "&Report"): the report
    // of the engine's scope results for the current project, or without
    // one for the file last checked.
    void ScopeReport1Click();
    // The scope check of `fileName` into a new HTML file; returns its name.
    std::string CheckScopesHTML(const std::string& fileName);
    void Exit1Click();
    // Options > Order Windows: the main window and the project manager in
    // their places (WindowOrder.h) on the window's screen.
    void OrderWindows1Click();

    TPasPPrint PasPPrint1;
    TShellSettings Settings;
    // The settings the tours change, given back when the last tour closes or
    // the program ends.
    TTourSettingsKeeper TourSettings{PasPPrint1, Settings};
    TMainTourWorkspace TourWorkspace{*this};
    TMainMenu Menu;
    // The progress bars and the stop button, in the status bar; the engine's
    // progress host.
    TProgressPanel* ProgressPanel;

    // IShellCommands
    void LoadSourceFile(const std::string& fileName) override;
    TEngineOptions& FormatterOptions() override { return PasPPrint1.Options; }
    TAnomalies& Anomalies() override { return Settings.Anomalies; }
    bool ProjectIsCurrent() const override;
    std::optional<std::string> Declines(TShellCommand command) override;
    std::string Run(TShellCommand command, const std::string& fileName) override;

    // IMessageReceiver
    TMessageReply arguments(qint64 argumentCount, const QByteArray& commandLine) override;
    void synchronize() override;
    void close() override { QMainWindow::close(); }
    bool show(qint64 windowId) override;
    void requestFailed(const QString& message) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    friend class TMainCallGraphHost;
    // Parses `file` for the chart window unless it shows the file unchanged;
    // true when the charts are ready to show (no errors).
    bool PrepareChartsOf(const std::string& file);
    void LoadSettings();
    void SaveSettings();
    // Reads the engine's options from the settings as they are now on disk.
    void ReloadEngineOptions();
    void ConnectCommands();
    void SetLanguage(int language);
    void ShowLanguage(int language);
    // Sizes the window to its menu bar, tool bar and status bar.
    void FitToCommands();
    void UpdateCaption();
    // Run > Compile shows the file it compiles.
    void UpdateCompileCaption();
    std::string NotAvailable();
    // Whether a window of this process can be seen and answered: not on Qt's
    // offscreen platform, where a server without a display runs (unless a
    // test of the server's windows assumes a display).
    static bool WindowsCanBeSeen();
    // Charts are kept only while a window shows them: the server frees the
    // chart window after a request unless it is shown where it can be seen.
    void FreeUnshownCharts();

  public:
    static inline bool AssumeDisplay = false;

  private:
    // The answer to a command that needs a window, in a server without a
    // display: it is not offered there (the request fails, nothing opens).
    std::string NotOfferedWithoutDisplay();
    // Says in the status bar that `command` is not available yet; returns the text.
    std::string NotAvailableFor(const std::string& command);
    // Runs `handler` when the menu item `item` is chosen.
    void OnTriggered(const char* item, std::function<void()> handler);
    void ConnectFileCommands();
    void ConnectBuildCommands();
    void ConnectEditCommands();
    void ConnectAnalysisCommands();
    void ConnectViewCommands();
    // Saves the active file, runs the engine with `action` on it and shows
    // its output and the error list; true when the output was written.
    bool RunEngineOnActiveFile(TIA action);
    // A failure that stopped a parse (a read-only source, an output that
    // could not be put in place: a runtime error) goes to the error list,
    // and to the answer of a request.
    void ReportParseFailure(const std::exception& error);
    // The project manager takes the unit figures of the last parse.
    void UpdateUnitMetrics();
    void RebuildReopenMenu();
    void LoadProject(std::string& fileName);
    // The busy guard's callback: before the first command the viewer's
    // modified files are saved, after the last one the reload rule runs.
    void EngineBusyChanged(bool idle);
    // Switches the engine-starting items.
    void EnableParser(bool enabled);
    // The item `name` has what it needs (its port, its window).
    bool CommandAvailable(const QString& name) const;
    // After a parse that wrote its output: the viewer reloads or shows it.
    void ShowParseOutput();
    void ShowErrorsWhenAny() const;
    bool CompileFileUnguarded(const std::string& fileName, bool quiet, bool buildAll = false);
    // The error list's jump: a name as the project manager resolves it, and
    // the viewer showing a file at a line and column.
    QString ResolveUnitFile(const QString& name) const;
    void ShowFileAt(const QString& path, int line, int column);
    // Runs the built program in `folder` and waits for it, its output shown in
    // the run output; 0 when it ran, else why it could not start.
    std::uint32_t RunShowingOutput(const QString& program, const QStringList& arguments,
                                   const QString& folder);
    // One line of the compiler's output: into the error list.
    void AddCompilerLine(const std::string& line);
    void FlushCompilerLines();
    // Adds the Edit menu's states when the menu opens.
    void UpdateEditMenu();
    // An edit command of the menu: in the focused editor or list of the
    // program's own, else in the source viewer (FocusedEdit.h).
    void EditCommand(ISourceViewer::TEdit command);

    void MonitorLog(const QString& text) const;
    void PostSynchronizeToOtherInstance() const;
    // After a request of the formatting service: the self-update, when it is on.
    void SelfUpdateAfterRequest();
    // The exception handler's bug report: the bug tracker's report without a
    // sender, except while the hidden server carries out a request outside
    // CGI mode, where a window nobody may see would hold the request (and
    // every later one): the monitor's log says so instead.
    void ReportException();
    bool ServingRequest = false;
    // The length of a request's answer that is longer than a reply may carry
    // and so was not made.
    std::optional<qsizetype> UnsentAnswerBytes;

    TCommandInterpreter Interpreter{*this};
    IOptionsEditor* OptionsEditor = nullptr;
    QPointer<TFrmProject> ProjectWindow;
    TFormTexts* Texts = nullptr;
    QString CurrentFile_;
    std::function<std::unique_ptr<TBaseTutor>(int tour)> Tours;
    bool ProjectOpen = false;
    QString CompileCaptionFile;
    ISourceViewer* SourceViewer = nullptr;
    // The error list's jump, attached while a source viewer is.
    TErrorJumpTarget ErrorJump{
        [this](const QString& name) { return ResolveUnitFile(name); },
        [this](const QString& path, int line, int column) { ShowFileAt(path, line, column); }};
    IResultWindows* ResultWindows = nullptr;
    IScopeCheckWindow* ScopeCheckWindow = nullptr;
    IViewWindows* ViewWindows = nullptr;
    ITableUsageWindow* TableUsageWindow = nullptr;
    TStructosPort StructosPort;
    IStructureChartWindow* StructureCharts = &StructosPort;
    TCallGraphSink CallGraphSink{PasPPrint1, CallGraph};
    TMainCallGraphHost CallGraphHost{*this, CallGraph};
    std::unique_ptr<TCallGraphSession> CallGraphSession_;
    // The windows that an answer named, by the id it gave them.
    QHash<qint64, QPointer<QWidget>> ReportedWindows;
    qint64 LastWindowId = 0;
    TLearnCasesRunner LearnCases{this};
    ILearnCasesDialog* LearnCasesDialog = &LearnCases;
    IBugTracker* BugTracker = nullptr;
    bool ViewerAllowsInstrument = true;
    bool ViewerAllowsDeInstrument = true;
    TRecentFiles Recent;
    // Items that the open state enables (UpdateMenuState's rules).
    QHash<QString, bool> RuleStates;
    TOutputLines CompilerLines{[this](const std::string& line) { AddCompilerLine(line); }};
    // Compiler lines not yet in the error list: they go there in batches.
    QStringList PendingCompilerLines;
    // Last: the endpoint stops answering before anything it calls goes.
    std::unique_ptr<TMessageEndpoint> Endpoint;
};

// The server instance's main window: the same window, found by another class.
class TFrmMainWickam : public TFrmMainWickamNormal {
    Q_OBJECT
  public:
    using TFrmMainWickamNormal::TFrmMainWickamNormal;
};

// The main window of the process (both modes); nullptr before it exists.
TFrmMainWickamNormal* FrmMainWickamNormal();
