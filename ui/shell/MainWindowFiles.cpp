// The main window's file commands: LoadSourceFile, File > Open and Reopen,
// Save, Save As, Close All, Project Source, the menu state.

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

#include "engine/ResultsPlace.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "shell/core/DofFile.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MenuState.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/OutputFolders.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/Mnemonics.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowHelpers.h"
#include "ui/shell/ProjectDatabase.h"

using mainwindow::text;
using mainwindow::TWaitCursor;

// Open is enabled here directly. The states of the other file items come from UpdateMenuState.
void TFrmMainWickamNormal::ConnectFileCommands() {
    OnTriggered("Open1", [this] { BtnOpenClick(); });
    Menu.item("Open1")->setEnabled(true);
    OnTriggered("Save1", [this] { Save1Click(); });
    OnTriggered("SaveAs1", [this] { SaveAs1Click(); });
    OnTriggered("Close1", [this] {
        NoteLastAction("Close1");
        SourceViewer->CloseActive();
        UpdateMenuState();
    });
    OnTriggered("CloseAll1", [this] { CloseAll1Click(); });
    OnTriggered("ProjectSource1", [this] { ProjectSource1Click(); });
    OnTriggered("SourceFiles1", [this] {
        NoteLastAction("Editor1");
        SourceViewer->Show();
    });
    OnTriggered("NextSource1", [this] {
        NoteLastAction("NextSource1");
        SourceViewer->NextSource();
    });
}

// A missing file gets an error dialog with its name put in place of "%s", and nothing else
// happens. Otherwise the name is made absolute. A project file may be replaced by ProjectToOpen's
// answer, and the second IsProjectFile test decides on that answer.
void TFrmMainWickamNormal::LoadSourceFile(const std::string& fileName) {
    NoteLastAction("LoadSourceFile " + fileName);
    const QString name = text(fileName);
    if (!QFileInfo::exists(name)) {
        Dialogs().error(this, DMStrings().GetText("@error"),
                        DMStrings().GetText("@filemissing").replace("%s", name));
        return;
    }
    std::string opened = QFileInfo(name).absoluteFilePath().toStdString();
    if (IsProjectFile(opened)) opened = ProjectToOpen(opened);
    if (IsProjectFile(opened)) {
        if (!ProjectWindow) {
            NotAvailableFor("LoadSourceFile");
            return;
        }
        // CloseAll answers false when the user cancels a save question. Returning here leaves the
        // current project, its windows and its graph as they were.
        if (SourceViewer && !SourceViewer->CloseAll()) return;
        // Only once the open is certain: a cancelled save question keeps the
        // current project's graph in place.
        CallGraphSession_->CallGraph_CloseProject();
        const TWaitCursor wait;
        // The output folders, conditionals and switches from the project's dof file are stored
        // before LoadProject parses the project.
        const TDofOptions dof = ReadDofFile(DofFileOf(opened));
        ExeDir = dof.OutputDir;
        DcuDir = dof.UnitOutputDir;
        CompilerSyms = dof.Conditionals;
        dof.ApplySwitches();
        CurrentFile_ = text(opened);
        LoadProject(opened);
        UpdateCaption();
        if (ResultWindows) ResultWindows->CloseResults();
        StructureCharts->FreeCharts();
        ProjectOpen = true;
        // These results belonged to the previous project, whose result windows were just closed.
        for (const char* item :
             {"CoverageResult1", "Profile1", "PreviousBranch1", "NextBranch1", "ReportProfiling1"})
            Menu.item(item)->setEnabled(false);
        ProjectWindow->setFocus();
        CallGraphSession_->CallGraph_OpenProject();
    } else if (SourceViewer) {
        SourceViewer->ShowFile(name);
    } else {
        NotAvailableFor("LoadSourceFile");
        return;
    }
    // Both open branches reach this point. The recent list, printer file name and compile caption
    // all get the absolute name, which LoadProject may have replaced with the parser's output
    // file.
    UpdateRecentFiles(opened);
    PasPPrint1.SetFileName(opened);
    CompileCaptionFile = text(opened);
    UpdateCompileCaption();
    UpdateMenuState();
}

// fileName is in and out: it is replaced by PasPPrint1.OutFile when the parse produced one. The
// parse runs inside the block that holds the TBusyScope, so the scope ends before the project
// window is filled.
void TFrmMainWickamNormal::LoadProject(std::string& fileName) {
    {
        const TBusyScope busy(EngineBusy);
        PasPPrint1.Charts = nullptr;
        PasPPrint1.SetFileName(fileName);
        PasPPrint1.WarningListbox = &FrmErrors()->warningList();
        PasPPrint1.InstrumentAction = tia_nothing;
        PasPPrint1.ParserExecute();
        if (!PasPPrint1.OutFile.empty()) fileName = PasPPrint1.OutFile;
    }
    std::vector<std::string> units;
    // Only the unit names go to the project window, in the order UsedUnits iterates them;
    // positions are dropped.
    for (const auto& [unit, position] : PasPPrint1.UsedUnits)
        units.push_back(unit);
    ProjectWindow->OpenProject(fileName, units, PasPPrint1.RuntimeUnitInUses);
    ProjectWindow->show();
    ShowErrorsWhenAny();
}

void TFrmMainWickamNormal::UpdateRecentFiles(const std::string& fileName) {
    Recent.Update(fileName);
    RebuildReopenMenu();
}

void TFrmMainWickamNormal::RestoreRecentFiles(const TRecentFiles& recent) {
    Recent = recent;
    RebuildReopenMenu();
}

void TFrmMainWickamNormal::ResetRecentFiles() {
    Recent.Clear();
    RebuildReopenMenu();
}

void TFrmMainWickamNormal::RebuildReopenMenu() {
    QMenu* reopen = Menu.Menus.value("Reopen1");
    reopen->clear();
    for (const std::string& caption : Recent.Captions()) {
        // Captions of "-" become separators.
        if (caption == "-") {
            reopen->addSeparator();
            continue;
        }
        // The label character is the entry's key; the file name is shown as
        // it is, an "&" in it included.
        const std::string name = TRecentFiles::FileNameOf(caption);
        // The caption's first character becomes the entry's mnemonic. WithoutMnemonics is applied
        // to the file name, so characters in it are not taken as a mnemonic.
        QAction* entry = reopen->addAction("&" + text(caption.substr(0, 1)) + " " +
                                           WithoutMnemonics(text(name)));
        connect(entry, &QAction::triggered, this, [this, name] {
            NoteLastAction("ReOpen");
            LoadSourceFile(name);
        });
    }
    // Separators count among the actions, so the menu is enabled only when it holds more than one
    // action, and never in server mode.
    reopen->menuAction()->setEnabled(!ServerMode && reopen->actions().size() > 1);
}

void TFrmMainWickamNormal::BtnOpenClick() {
    NoteLastAction("BtnOpenCick");
    const QStringList files =
        Dialogs().openFiles(this, "Select a Pascal Source File", QString(),
                            "Projects (*.dpr *.dpk *.bpk);;Source Files (*.pas)");
    // Each chosen file is loaded in turn; a cancelled dialog yields an empty list and nothing is
    // loaded.
    for (const QString& file : files)
        LoadSourceFile(file.toStdString());
}

void TFrmMainWickamNormal::Save1Click() {
    // Saves the active file under its own name. The result is ignored and the recent list is not
    // touched.
    SourceViewer->SaveAs(SourceViewer->ActiveFileName());
}

void TFrmMainWickamNormal::SaveAs1Click() {
    NoteLastAction("SaveAs1");
    const QString chosen =
        Dialogs().saveFile(this, "Save Pascal File As...", SourceViewer->ActiveFileName(),
                           "Pascal & Project Files (*.pas *.dpr)");
    if (chosen.isEmpty()) return;
    // A name without a suffix gets ".pas": "unit1" becomes "unit1.pas", while "unit1.dpr" is kept.
    // The recent list is updated only when the save succeeds.
    const QString name = QFileInfo(chosen).suffix().isEmpty() ? chosen + ".pas" : chosen;
    if (SourceViewer->SaveAs(name)) UpdateRecentFiles(name.toStdString());
}

void TFrmMainWickamNormal::MoveProjectTo(const std::string& newProjectFile) {
    NoteLastAction("FrmMainWickam.MoveProjectTo");
    // Only the remembered name and caption change; nothing is moved on disk here.
    CurrentFile_ = text(newProjectFile);
    UpdateCaption();
}

std::string TFrmMainWickamNormal::GetTargetDir() const {
    // The program is built beside the project's copy, so that two projects of
    // one name keep their programs apart.
    const std::string project = CurrentFile_.toStdString();
    // A project already inside the results folder uses its own folder with a trailing "/", for
    // example "/r/p/x.dpr" gives "/r/p/". With no project, ResultsDir is used; otherwise the
    // project's results folder.
    const std::string copyFolder = IsInResultsDir(project)
                                       ? std::filesystem::path(project).parent_path().string() + "/"
                                   : project.empty() ? ResultsDir
                                                     : ResultsFolderOf(project);
    return ::GetTargetDir(ExeDir, PasPPrint1.Options.OverwritePAS, project, copyFolder);
}

void TFrmMainWickamNormal::UpdateMenuState() {
    // Server mode disables every top-level menu and skips the rules.
    if (ServerMode) {
        for (QMenu* menu : Menu.TopLevel)
            menu->menuAction()->setEnabled(false);
        return;
    }
    TOpenState state;
    state.FileOpen = SourceViewer && SourceViewer->IsVisible();
    state.ProjectOpen = ProjectOpen;
    state.CurrentFile = CurrentFile_.toStdString();
    // The rules' answers are stored by item name in RuleStates. The project manager item needs
    // both a project window and an open project.
    for (const auto& [item, enabled] : MenuStateRules(state))
        RuleStates[text(item)] = enabled;
    Menu.item("ProjectManager1")->setEnabled(ProjectWindow && ProjectOpen);
    EnableParser(!EngineBusy.Busy());
}

bool TFrmMainWickamNormal::CloseAll1Click() {
    NoteLastAction("CloseAll1");
    // A cancelled save question returns false before anything else is closed.
    if (SourceViewer && !SourceViewer->CloseAll()) return false;
    ProgressPanel->hide();
    CurrentFile_.clear();
    UpdateCaption();
    // The graph is written beside the project before the project goes.
    if (CallGraphSession_) CallGraphSession_->CallGraph_Close();
    if (TProjectDatabase* database = ProjectDatabase()) database->CloseProject();
    if (ProjectWindow) {
        ProjectWindow->ClearProject();
        ProjectWindow->close();
    }
    ProjectOpen = false;
    if (ResultWindows) ResultWindows->CloseResults();
    if (ScopeCheckWindow) ScopeCheckWindow->HideResults();
    if (ViewWindows) ViewWindows->CloseViews();
    if (TableUsageWindow) TableUsageWindow->HideLines();
    StructureCharts->FreeCharts();
    // These items are disabled directly, whatever the rules say, since their results went with the
    // project.
    for (const char* item : {"CoverageResult1", "Profile1", "ReportProfiling1", "PreviousBranch1",
                             "NextBranch1", "ProjectManager1", "ReportScope1", "AnomalieResults1",
                             "DBAnalysisResult1", "ReportTableUsage1"})
        Menu.item(item)->setEnabled(false);
    // The engine's scope and table-usage results are cleared so the next project starts without
    // them.
    PasPPrint1.ScopeResults.clear();
    PasPPrint1.TableUsage.clear();
    UpdateMenuState();
    return true;
}

void TFrmMainWickamNormal::ProjectSource1Click() {
    NoteLastAction("ProjectSource1");
    // With no current file, or one gone from disk, the user is told instead, with the name put in
    // place of "%s".
    if (QFileInfo::exists(CurrentFile_)) {
        SourceViewer->ShowFile(CurrentFile_);
        UpdateMenuState();
    } else {
        Dialogs().information(this, "Information",
                              Texts->GetText("@projectnotfound").replace("%s", CurrentFile_));
    }
}
