// The main window's engine, compile and run commands: the busy state, Format,
// Instrument, De-Instrument, the post-mortem commands, Compile, Run, Import,
// Build all & Run, the run parameters and the two batch tests.

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/scanner/CompilerSymbols.h"
#include "engine/scanner/PascalScanner.h"
#include "runs/FindProgram.h"
#include "runs/ProfileFiles.h"
#include "runs/RunParameters.h"
#include "runs/RunProcess.h"
#include "shell/core/CompileCommand.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/OutputFolders.h"
#include "shell/core/RuntimeUnitLines.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/RunOutputWindow.h"
#include "ui/runs/RunParametersDialog.h"
#include "ui/shell/FocusedEdit.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowHelpers.h"

namespace fs = std::filesystem;

using mainwindow::text;
using mainwindow::TWaitCursor;

namespace {

// Items outside the Run menu that start the engine too.
constexpr const char* kOtherEngineItems[] = {"Assistant1", "CallGraph1"};

}  // namespace

// Binds each menu item name to its handler. The profile, branch and coverage items call
// ResultWindows directly, and Import1Click enables them only after an import succeeded.
void TFrmMainWickamNormal::ConnectBuildCommands() {
    OnTriggered("Format1", [this] { BtnPrettyClick(); });
    OnTriggered("Instrument1", [this] { Instrument1Click(); });
    OnTriggered("DeInstrument1", [this] { DeInstrument1Click(); });
    OnTriggered("AddPostMortem1", [this] { AddPostMortemCode1Click(); });
    OnTriggered("RemovePostMortem1", [this] { RemovePostMortemCode1Click(); });
    OnTriggered("Compile1", [this] { CompileUnitClick(); });
    OnTriggered("CompileProject1", [this] { Compile1Click(); });
    OnTriggered("Run2", [this] { Run1Click(); });
    OnTriggered("ImportResults1", [this] { Import1Click(); });
    OnTriggered("RunParameters1", [this] { RunParameters1Click(); });
    OnTriggered("BuildAllRun1", [this] { BtnBuildClick(); });
    OnTriggered("Profile1", [this] {
        NoteLastAction("Profile1");
        ResultWindows->ShowProfile();
    });
    OnTriggered("PreviousBranch1", [this] {
        NoteLastAction("PreviBranch1");
        ResultWindows->SelectBranch(-1);
    });
    OnTriggered("NextBranch1", [this] {
        // Ctrl+A in an editor or list of its own selects all there.
        if (EditFocusedWidget(TFocusedEdit::SelectAll)) return;
        // Step -1 goes to the previous branch and 1 to the next.
        NoteLastAction("NextBranch1");
        ResultWindows->SelectBranch(1);
    });
    OnTriggered("ReportProfiling1", [this] {
        NoteLastAction("ProfilingResults1");
        ResultWindows->PrintProfileReport();
    });
    OnTriggered("CoverageResult1", [this] {
        NoteLastAction("Coverage1");
        ResultWindows->ShowCoverage();
    });
}

// Every engine, compile and run command reads its files from disk: the
// viewer's unsaved edits go there first, or the command would work on an old
// text. What a command rewrote under an open tab is offered for reloading as
// soon as it ends, not at the next activation, so that a stale buffer is never
// saved over the new file.
void TFrmMainWickamNormal::EngineBusyChanged(bool idle) {
    // Saving comes before the commands are disabled, so a command that starts now reads the
    // viewer's latest text.
    if (!idle && SourceViewer) SourceViewer->SaveModifiedFiles();
    EnableParser(idle);
    // The reload check runs after the commands are enabled again, at the end of each busy period.
    if (idle && SourceViewer) SourceViewer->CheckReload();
}

void TFrmMainWickamNormal::EnableParser(bool enabled) {
    // In server mode the menus stay disabled, keys included.
    if (ServerMode) return;
    // The Run menu's own action is switched off too, so the whole menu and its keys follow the
    // busy state.
    QMenu* runMenu = Menu.Menus.value("Run1");
    runMenu->menuAction()->setEnabled(enabled);
    const QList<QAction*> runItems = runMenu->actions();
    // Items that are neither in RuleStates nor engine items keep their state. The rest are enabled
    // only when their rule (true when none is set) and CommandAvailable allow it, and engine items
    // also need `enabled`. For example, a Run-menu item is off while busy, and ReportBugs1 stays
    // off without a BugTracker even when idle.
    for (auto item = Menu.Items.cbegin(); item != Menu.Items.cend(); ++item) {
        const QString& name = item.key();
        const bool engineItem =
            runItems.contains(item.value()) ||
            std::find(std::begin(kOtherEngineItems), std::end(kOtherEngineItems), name) !=
                std::end(kOtherEngineItems);
        if (!RuleStates.contains(name) && !engineItem) continue;
        const bool allowed = RuleStates.value(name, true) && CommandAvailable(name);
        item.value()->setEnabled(allowed && (enabled || !engineItem));
    }
    // The project window's commands follow the same idle flag.
    if (ProjectWindow) ProjectWindow->SetCommandsEnabled(enabled);
    Menu.UpdateSubmenus();
}

void TFrmMainWickamNormal::EnableInstrumentCommands(bool instrument, bool deinstrument) {
    // CommandAvailable reads these two flags for Instrument1 and DeInstrument1. They are applied
    // with the current busy state, so a busy engine keeps them off.
    ViewerAllowsInstrument = instrument;
    ViewerAllowsDeInstrument = deinstrument;
    EnableParser(!EngineBusy.Busy());
}

// Each listed item is available only when the window or service it needs exists; any other name is
// always available.
bool TFrmMainWickamNormal::CommandAvailable(const QString& name) const {
    if (name == "Assistant1") return Assistant != nullptr;
    if (name == "CheckAnomalies1" || name == "AnomalieResults1")
        return SourceViewer && ScopeCheckWindow;
    if (name == "UMLCharts1") return ViewWindows != nullptr;
    if (name == "ReportUnits1") return ViewWindows && ProjectWindow;
    if (name == "ReportScope1") return ViewWindows && ScopeCheckWindow;
    if (name == "AnalyzeDatabase1" || name == "DBAnalysisResult1" || name == "ReportTableUsage1")
        return SourceViewer && TableUsageWindow;
    if (name == "ReportNassi1" || name == "Structograms1") return SourceViewer && StructureCharts;
    if (name == "LearnIdentifiers1") return SourceViewer && LearnCasesDialog;
    if (name == "ScanStrings1") return SourceViewer != nullptr;
    if (name == "ImportResults1" || name == "ReportProfiling1") return ResultWindows != nullptr;
    if (name == "CallGraph1") return CallGraphSession_ != nullptr;
    if (name == "BugsFeatures1" || name == "ReportBugs1" || name == "ReportBugsDetails1" ||
        name == "ReportProjectDetails1" || name == "ReportProject1")
        return BugTracker != nullptr;
    if (name == "BuildAllRun1" || name == "CompileProject1") return ProjectWindow != nullptr;
    if (name == "Instrument1") return ViewerAllowsInstrument;
    if (name == "DeInstrument1") return ViewerAllowsDeInstrument;
    return true;
}

// The viewer shows the output, and Compile takes the file shown (and says so).
void TFrmMainWickamNormal::ShowParseOutput() {
    // With OverwritePAS the output replaced the source, so the source is reloaded. Otherwise the
    // separate OutFile is shown. Either way Compile then names OutFile.
    if (PasPPrint1.Options.OverwritePAS)
        SourceViewer->Reload(text(PasPPrint1.FileName()));
    else
        SourceViewer->ShowFile(text(PasPPrint1.OutFile));
    CompileCaptionFile = text(PasPPrint1.OutFile);
    UpdateCompileCaption();
}

void TFrmMainWickamNormal::ShowErrorsWhenAny() const {
    if (FrmErrors()->LBErrors->count() > 0) FrmErrors()->show();
}

bool TFrmMainWickamNormal::FormatCode(TIA action) {
    NoteLastAction("FormatCode");
    const TBusyScope busy(EngineBusy);
    // Branch numbers go on from the highest the project has handed out.
    if (action == tia_instrument && ProjectWindow)
        PasPPrint1.SetFirstRoutineNumber(ProjectWindow->Manager.max_hit);
    // Read before the parse, so it is the unit's first branch. For example, if
    // FirstRoutineNumber() gives 120, the unit's branches start at 121.
    const std::int32_t firstBranch = PasPPrint1.FirstRoutineNumber() + 1;
    const bool written = RunEngineOnActiveFile(action);
    // Measured while the project manager still knows whether the unit was plain.
    UpdateUnitMetrics();
    // A parse that failed wrote nothing: the unit keeps the range it had.
    const std::string file = PasPPrint1.FileName();
    // RunEngineOnActiveFile returns false without a source viewer, so a written result also means
    // SourceViewer exists for the call further down.
    if (written && ProjectWindow && action == tia_instrument)
        ProjectWindow->Manager.SetUnitBranches(file, 0, firstBranch, PasPPrint1.BranchCounter);
    if (written && ProjectWindow && action == tia_deinstrument)
        ProjectWindow->Manager.SetUnitBranches(file, 1, 0, 0);
    if (written && (action == tia_instrument || action == tia_deinstrument))
        SourceViewer->UpdateInstrStatus();
    return written;
}

void TFrmMainWickamNormal::BtnPrettyClick() {
    NoteLastAction("BtnPrettyClick");
    FormatCode(tia_nothing);
}

void TFrmMainWickamNormal::Instrument1Click() {
    NoteLastAction("Instrument1");
    FormatCode(tia_instrument);
}

void TFrmMainWickamNormal::DeInstrument1Click() {
    NoteLastAction("DeInstrument1");
    FormatCode(tia_deinstrument);
}

void TFrmMainWickamNormal::AddPostMortemCode1Click() {
    NoteLastAction("AddPostMortemCode");
    FormatCode(tia_postmortem);
}

void TFrmMainWickamNormal::RemovePostMortemCode1Click() {
    NoteLastAction("RemovePostMortemCode");
    FormatCode(tia_removepostmortem);
}

void TFrmMainWickamNormal::AddCompilerLine(const std::string& line) {
    // Runtime-unit chatter never reaches the list; other lines are queued in PendingCompilerLines.
    if (IsRuntimeUnitChatter(line)) return;
    PendingCompilerLines << text(line);
    // The lines reach the list, and the window breathes, every 50 ms: paying
    // for both on every line would make a long output crawl.
    static QElapsedTimer sinceEvents;
    // The timer is invalid on the first call, so the first line is flushed at once. Being static,
    // the timer lasts from one compile to the next.
    if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 50) {
        FlushCompilerLines();
        QCoreApplication::processEvents();
        sinceEvents.start();
    }
}

void TFrmMainWickamNormal::FlushCompilerLines() {
    // With nothing queued, the error list is not touched.
    if (PendingCompilerLines.isEmpty()) return;
    FrmErrors()->addLines(PendingCompilerLines);
    PendingCompilerLines.clear();
}

void TFrmMainWickamNormal::FinishCompilerOutput() {
    // The throttle can leave the last lines of a run queued; the flush after
    // CompilerLines.Finish() puts them in the list.
    CompilerLines.Finish();
    FlushCompilerLines();
}

bool TFrmMainWickamNormal::CompileFile(const std::string& fileName, bool quiet) {
    // The busy scope is taken here. BtnBuildClick already holds one and calls the unguarded
    // version.
    const TBusyScope busy(EngineBusy);
    return CompileFileUnguarded(fileName, quiet);
}

bool TFrmMainWickamNormal::CompileFileUnguarded(const std::string& fileName, bool quiet,
                                                bool buildAll) {
    NoteLastAction("CompileFile");
    TFrmErrors* errors = FrmErrors();
    errors->setEnabled(false);
    errors->clear();
    // Whichever return is taken, the destructor enables the error list again; it stays disabled
    // during the compile.
    const struct TEnableAgain {
        TFrmErrors* Errors;
        ~TEnableAgain() { Errors->setEnabled(true); }
    } enableAgain{errors};
    const QString compiler = FindProgram(text(Settings.CompilerPath));
    if (compiler.isEmpty()) {
        Dialogs().error(this, DMStrings().GetText("@error"),
                        DMStrings().GetText("@nodcc").replace("%s", text(Settings.CompilerPath)));
        // A missing compiler also opens the setup dialog, at the page given by 2.
        Setup1Click(2);
        return false;
    }
    // A project moved into the results folder still finds the units it does
    // not list where it came from.
    std::string libPath = LibPath;
    if (ProjectWindow)
        for (const std::string& folder : ProjectWindow->Manager.UnitSearchFolders())
            libPath += ";" + folder;
    const TCompileCommand command =
        MakeCompileCommand({fs::absolute(fileName).string(), libPath, DcuDir, CompilerSyms,
                            GetTargetDir(), CurrentFile_.toStdString(), buildAll});
    NoteLastAction("Use dcc*.cfg from " + command.WorkingFolder);
    NoteLastAction("ResultFile=" + command.ResultFile);
    // An unbuildable command is reported in the error list and in a dialog, and nothing is run.
    if (!command.Buildable) {
        errors->addLine(Texts->GetText("@nopackages").arg(text(fileName)));
        errors->show();
        Dialogs().error(this, DMStrings().GetText("@error"), DMStrings().GetText("@comp1"));
        return false;
    }
    std::error_code removeError;
    // Success is judged later by whether the result file exists, so an old one must go first. If
    // it cannot be removed, the compile stops before it starts.
    if (fs::exists(command.ResultFile) && !fs::remove(command.ResultFile, removeError)) {
        const QString blocked =
            DMStrings().GetText("@block1").replace("%s", text(command.ResultFile));
        errors->addLine(blocked);
        Dialogs().error(this, DMStrings().GetText("@error"),
                        blocked + "\n" + DMStrings().GetText("@block2") + "\n" +
                            DMStrings().GetText("@block3"));
        return false;
    }
    std::error_code folderError;
    // Failure to create the unit folder goes into folderError, and the compile goes on.
    fs::create_directories(command.UnitFolder, folderError);
    errors->setSourceFolder(text(command.WorkingFolder));
    {
        const TWaitCursor wait;
        // The compile title set here is replaced by UpdateCaption once the process has ended.
        setWindowTitle(DMStrings().GetText("@comp"));
        CompilerLines.Clear();
        PendingCompilerLines.clear();
        if (Settings.ShowComp) errors->show();
        TRunProcess runner;
        runner.Program = compiler;
        for (const std::string& argument : command.Arguments)
            runner.Arguments << text(argument);
        runner.WorkingFolder = text(command.WorkingFolder);
        runner.UseWait = true;
        runner.UseShow = -2;
        runner.OnRedirectChar = [this](char ch) { CompilerCharReceived(ch); };
        // Events are processed while the compiler runs, so queued output and repaints keep going.
        runner.OnTaskSwitch = [] {
            QCoreApplication::processEvents();
            return true;
        };
        runner.Execute();
        FinishCompilerOutput();
        UpdateCaption();
    }
    // The compiler's exit status is not consulted: the result file's existence decides.
    if (fs::exists(command.ResultFile)) {
        NoteLastAction("Compiled ok");
        if (!quiet) Dialogs().information(this, "Information", DMStrings().GetText("@success"));
        // With ShowComp the list was shown for the compile and is hidden on success. Without it,
        // the list is shown only on failure.
        if (Settings.ShowComp) errors->hide();
        errors->clear();
        return true;
    }
    NoteLastAction("Compile failed");
    if (!Settings.ShowComp) errors->show();
    Dialogs().error(this, DMStrings().GetText("@error"), DMStrings().GetText("@comp1"));
    return false;
}

void TFrmMainWickamNormal::Compile1Click(bool quiet) {
    CompileFile(CurrentFile_.toStdString(), quiet);
}

// Compiles the file the Compile item names: the one last opened or written.
void TFrmMainWickamNormal::CompileUnitClick(bool quiet) {
    // An empty CompileCaptionFile falls back to the engine's current file.
    CompileFile(
        CompileCaptionFile.isEmpty() ? PasPPrint1.FileName() : CompileCaptionFile.toStdString(),
        quiet);
}

void TFrmMainWickamNormal::Run1Click(bool importResults) {
    NoteLastAction("RunClick");
    const TBusyScope busy(EngineBusy);
    const std::string folder = GetTargetDir();
    // The program that the compile built: "<stem>.exe" in the target folder.
    const QString program =
        text(folder + fs::path(CurrentFile_.toStdString()).stem().string() + ".exe");
    QStringList arguments;
    for (const std::string& word : SplitShellWords(RunParameters))
        arguments << text(word);
    NoteLastAction("Start in " + folder);
    // Old profile files are deleted before the run, so an import reads only this run's files.
    DeleteProfileFiles(folder);
    setWindowTitle(DMStrings().GetText("@exeapp"));
    NoteLastAction("Run: " + program.toStdString() + " " + RunParameters);
    const std::uint32_t code = RunShowingOutput(program, arguments, text(folder));
    UpdateCaption();
    // Codes 2, 3 and 11 get a message that shows the number; any other nonzero code gets a general
    // one. Results are imported only after code 0.
    if (code == 2 || code == 3 || code == 11)
        Dialogs().error(this, DMStrings().GetText("@error"),
                        DMStrings().GetText("@errApp").replace("%d", QString::number(code)));
    else if (code != 0)
        Dialogs().error(this, DMStrings().GetText("@error"), DMStrings().GetText("@unknown"));
    else if (importResults)
        Import1Click();
}

// The program's output goes to the run output as it comes; its input is empty,
// so a program that reads waits for nobody. The window stays usable meanwhile
// (the engine commands are busy).
std::uint32_t TFrmMainWickamNormal::RunShowingOutput(const QString& program,
                                                     const QStringList& arguments,
                                                     const QString& folder) {
    TFrmRunOutput* output = FrmRunOutput();
    output->StartRun();
    TRunProcess runner;
    runner.Program = program;
    runner.Arguments = arguments;
    runner.WorkingFolder = folder;
    runner.UseWait = true;
    runner.UseShow = -2;
    runner.OnRedirectChar = [output](char ch) { output->AddChar(ch); };
    runner.OnTaskSwitch = [] {
        QCoreApplication::processEvents();
        return true;
    };
    const bool started = runner.Execute();
    output->FinishRun();
    // A started process gives 0 whatever it returns; only a failed start gives a code,
    // runner.LastError().
    return started ? 0 : static_cast<std::uint32_t>(runner.LastError());
}

void TFrmMainWickamNormal::Import1Click() {
    NoteLastAction("Import1");
    if (!ResultWindows) {
        NotAvailableFor("Import Results");
        return;
    }
    // A failed import leaves the result items as they were.
    if (!ResultWindows->ImportResults(text(GetTargetDir()))) return;
    for (const char* item :
         {"CoverageResult1", "Profile1", "PreviousBranch1", "NextBranch1", "ReportProfiling1"})
        Menu.item(item)->setEnabled(CommandAvailable(item));
    Menu.UpdateSubmenus();
}

void TFrmMainWickamNormal::RunParameters1Click() {
    NoteLastAction("RunParameters1");
    TFrmRunParams dialog(this);
    dialog.exec();
}

void TFrmMainWickamNormal::BtnBuildClick() {
    NoteLastAction("BtnBuild");
    // If the viewer does not close all its files, nothing is built.
    if (SourceViewer && !SourceViewer->CloseAll()) return;
    const TBusyScope busy(EngineBusy);
    // BuildAllRun1 is available only with a project window, which this line uses without a check.
    ProjectWindow->show();
    UpdateMenuState();
    ProjectWindow->SelectAll1Click();
    // Every unit of the project is instrumented before the compile that builds all units.
    ProjectWindow->ProcessSelected(tia_instrument);
    // Every unit again: none is linked as an earlier build left it.
    if (!CompileFileUnguarded(CurrentFile_.toStdString(), true, true)) return;
    // Run1Click takes its own busy scope while this one is held, then imports the results after a
    // clean exit.
    Run1Click(true);
}

void TFrmMainWickamNormal::Batchtest1Click() {
    NoteLastAction("Batchtest1");
    FrmErrors()->clear();
    FrmErrors()->hide();
    const QString chosen =
        Dialogs().openFile(this, "Select a Pascal Source File", QString(), "All Files (*)");
    if (chosen.isEmpty()) return;
    const TBusyScope busy(EngineBusy);
    PasPPrint1.InstrumentAction = tia_nothing;
    PasPPrint1.WarningListbox = &FrmErrors()->warningList();
    const QDir folder = QFileInfo(chosen).absoluteDir();
    // Each .pas file in the chosen file's folder is parsed, in name order. When 10 or more files
    // are open, the viewer closes all of them first; only a written output is loaded.
    for (const QString& name : folder.entryList({"*.pas"}, QDir::Files, QDir::Name)) {
        PasPPrint1.SetFileName(folder.filePath(name).toStdString());
        if (SourceViewer && SourceViewer->FileCount() >= 10) SourceViewer->CloseAll();
        if (PasPPrint1.ParserExecute()) LoadSourceFile(PasPPrint1.FileName());
        ShowErrorsWhenAny();
        // StopRequested ends the batch after the current file.
        if (PasPPrint1.StopRequested) break;
    }
}

void TFrmMainWickamNormal::TestProjects() {
    NoteLastAction("TestProjects");
    // The scoped value gives back the old TakeProjects when the method returns.
    const TScopedValue<bool> takeProjects(Settings.TakeProjects);
    Settings.TakeProjects = true;
    FrmErrors()->clear();
    const std::optional<QString> start =
        Dialogs().input(this, DMStrings().GetText("@bp_caption"), DMStrings().GetText("@bp_enter"));
    // A cancelled or empty answer starts nothing.
    if (!start || start->isEmpty()) return;
    // Formats every project of `folder`, then of each subfolder; stops at the
    // first project that leaves lines in the error list.
    const std::function<bool(const QDir&)> findProjects = [&](const QDir& folder) {
        if (FrmErrors()->LBErrors->count() > 0) return false;
        for (const QString& name : folder.entryList({"*.dpr"}, QDir::Files, QDir::Name)) {
            LoadSourceFile(folder.filePath(name).toStdString());
            if (!ProjectWindow) return false;
            ProjectWindow->SelectAll1Click();
            ProjectWindow->ProcessSelected(tia_nothing);
            if (FrmErrors()->LBErrors->count() > 0) return false;
        }
        // Subfolders are searched depth-first, in name order; a false result from any level stops
        // the whole search.
        for (const QString& sub : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (!findProjects(QDir(folder.filePath(sub)))) return false;
        return true;
    };
    findProjects(QDir(*start));
}

QString TFrmMainWickamNormal::ResolveUnitFile(const QString& name) const {
    // Without a project window the name resolves against the current working folder.
    if (ProjectWindow) return text(ProjectWindow->Manager.ResolveUnitFile(name.toStdString()));
    return QFileInfo(name).absoluteFilePath();
}

void TFrmMainWickamNormal::ShowFileAt(const QString& path, int line, int column) {
    if (!SourceViewer) return;
    SourceViewer->ShowFile(path);
    // The line and column count from 1; GotoPosition converts them to the viewer's 0-based count.
    SourceViewer->GotoPosition(line, column);
    UpdateMenuState();
}
