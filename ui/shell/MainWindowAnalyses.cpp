// The main window's analyses of the active file: the scope check (menu, "-k"
// and the "-kh" HTML file), the table usage ("-d"), the string scan ("-m"),
// Learn Identifiers and the structure charts (F11, "-s").

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include <QAction>
#include <QFileInfo>
#include <QListWidget>

#include "engine/SafeFile.h"
#include "engine/TempFactory.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatterns.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/RequestMessages.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ErrorList.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowHelpers.h"
#include "views/ChartRecording.h"

using mainwindow::text;

namespace {

// The bytes of the scope-check page written to its file at a time.
constexpr std::size_t kPagePiece = 256 * 1024;

// The last modification of `file`, in ms since the epoch.
qint64 ageOf(const QString& file) {
    return QFileInfo(file).lastModified().toMSecsSinceEpoch();
}

}  // namespace

void TFrmMainWickamNormal::ConnectAnalysisCommands() {
    OnTriggered("LearnIdentifiers1", [this] { LearnIdentifiers1Click(); });
    OnTriggered("BugsFeatures1", [this] { BugTracker->ShowBugList(); });
    OnTriggered("LookupValues1", [this] { BugTracker->EditLookupValues(); });
    OnTriggered("ReportBugs1", [this] { BugTracker->ShowBugReport(false); });
    OnTriggered("ReportBugsDetails1", [this] { BugTracker->ShowBugReport(true); });
    OnTriggered("ReportProjectDetails1", [this] { BugTracker->ShowProjectDetails(); });
    OnTriggered("ReportProject1", [this] { BugTracker->ShowProjectsOverview(); });
    OnTriggered("BugReport1", [this] { BugTracker->MailBugReport(); });
    OnTriggered("ScanStrings1", [this] { StringScan1Click(); });
    OnTriggered("CheckAnomalies1", [this] { CheckScopes1Click(); });
    OnTriggered("AnalyzeDatabase1", [this] { DBreport1Click(); });
    OnTriggered("ReportNassi1", [this] { ClkFrmStructos(); });
    OnTriggered("Structograms1", [this] {
        NoteLastAction("Structograms");
        StructureCharts->ShowCharts();
    });
    OnTriggered("CallGraph1", [this] { CallGraph1Click(); });
    OnTriggered("AnomalieResults1",
                [this] { ScopeCheckWindow->ShowResults(PasPPrint1.ScopeResults.Strings()); });
    OnTriggered("ReportTableUsage1", [this] { TableUsageWindow->ShowReport(); });
    OnTriggered("DBAnalysisResult1", [this] {
        NoteLastAction("DBAnalysisResult1");
        TableUsageWindow->ShowLines(PasPPrint1.TableUsage);
    });
}

bool TFrmMainWickamNormal::RunEngineOnActiveFile(TIA action) {
    // Without the source viewer there is no active file to work on.
    if (!SourceViewer) return false;
    SourceViewer->SaveActiveFile();
    FrmErrors()->clear();
    PasPPrint1.SetFileName(SourceViewer->ActiveFileName().toStdString());
    PasPPrint1.InstrumentAction = action;
    PasPPrint1.Charts = nullptr;
    PasPPrint1.WarningListbox = &FrmErrors()->warningList();
    bool written = false;
    try {
        written = PasPPrint1.ParserExecute();
    } catch (const MyException&) {
        // The error routine has listed it, and it ends the command.
        throw;
    } catch (const std::runtime_error& error) {
        // An output that could not be put in place is the user's to know, in
        // the error list; a fault of the program (a logic error) goes on to
        // the bug report.
        ReportParseFailure(error);
    }
    if (written) ShowParseOutput();
    ShowErrorsWhenAny();
    return written;
}

void TFrmMainWickamNormal::ReportParseFailure(const std::exception& error) {
    FrmErrors()->warningList().addLine(error.what(), 0);
    TRequestMessages::Fail(TStartOutcome::Failed);
    TRequestMessages::Add(text(error.what()));
}

void TFrmMainWickamNormal::UpdateUnitMetrics() {
    if (!ProjectWindow) return;
    ProjectWindow->Manager.UpdateUnitMetrics();
    ProjectWindow->Refresh();
}

void TFrmMainWickamNormal::CheckScopes1Click() {
    NoteLastAction("CheckScopes1");
    const TBusyScope busy(EngineBusy);
    ScopeCheckWindow->HideResults();
    PasPPrint1.ScopeResults.clear();
    ResetPatternStatistic();
    RunEngineOnActiveFile(tia_checkscope);
    AfterScope();
}

void TFrmMainWickamNormal::CheckProjectScopes() {
    NoteLastAction("CheckProjectScopes");
    ScopeCheckWindow->HideResults();
    ProjectWindow->SelectAll1Click();
    ProjectWindow->CheckScopesClick();
}

void TFrmMainWickamNormal::DBreport1Click() {
    NoteLastAction("DBreport1");
    const TBusyScope busy(EngineBusy);
    TableUsageWindow->HideLines();
    PasPPrint1.TableUsage.clear();
    RunEngineOnActiveFile(tia_dbreport);
    AfterDBTableOverview();
}

void TFrmMainWickamNormal::AfterDBTableOverview() {
    NoteLastAction("AfterDBTableOverview");
    const bool found = !PasPPrint1.TableUsage.empty();
    for (const char* item : {"DBAnalysisResult1", "ReportTableUsage1"})
        Menu.item(item)->setEnabled(found && CommandAvailable(item) && TableUsageWindow);
    Menu.UpdateSubmenus();
    if (!found)
        Dialogs().information(this, "Information", Texts->GetText("@notable"));
    else if (TableUsageWindow)
        TableUsageWindow->ShowLines(PasPPrint1.TableUsage);
}

void TFrmMainWickamNormal::StringScan1Click() {
    NoteLastAction("StringScan");
    if (!Dialogs().question(this, "String Scan", DMStrings().GetText("@confirmscan"))) return;
    const TBusyScope busy(EngineBusy);
    SourceViewer->SaveActiveFile();
    const std::optional<bool> projectSpecific =
        Dialogs().questionWithCancel(this, "String Scan", Texts->GetText("@projspec"));
    if (!projectSpecific) return;
    PasPPrint1.StringsModuleFile =
        *projectSpecific ? PasPPrint1.PrivateStringsModule : PasPPrint1.SharedStringsModule;
    RunEngineOnActiveFile(tia_multilang);
    if (FrmErrors()->LBErrors->count() == 0)
        Dialogs().information(
            this, DMStrings().GetText("@error"),
            Texts->GetText("@datamod").replace("%s", text(PasPPrint1.StringsModuleFile)));
    UpdateUnitMetrics();
}

void TFrmMainWickamNormal::LearnIdentifiers1Click() {
    NoteLastAction("LearnIdentifiers1");
    struct TLearning {
        TPasPPrint& Engine;
        explicit TLearning(TPasPPrint& engine) : Engine(engine) {
            Engine.LearnedSpellings.clear();
            Engine.LearnSpellings = true;
        }
        ~TLearning() {
            Engine.LearnSpellings = false;
            Engine.LearnedSpellings.clear();
        }
    } learning(PasPPrint1);
    FormatCode(tia_nothing);
    auto learned = PasPPrint1.LearnedSpellings;
    std::sort(learned.begin(), learned.end());
    learned.erase(std::unique(learned.begin(), learned.end()), learned.end());
    if (learned.empty())
        Dialogs().information(this, "Information", DMStrings().GetText("@no_ids"));
    else
        LearnCasesDialog->ShowLearned(learned);
}

bool TFrmMainWickamNormal::GenerateNassisForFile(const std::string& fileName, bool charted,
                                                 IChartSink* recording) {
    NoteLastAction("GenerateNassisForFile");
    const TBusyScope busy(EngineBusy);
    FrmErrors()->clear();
    PasPPrint1.SetFileName(fileName);
    PasPPrint1.InstrumentAction = tia_structo;
    PasPPrint1.WarningListbox = &FrmErrors()->warningList();
    if (!charted) StructureCharts->FreeCharts();
    PasPPrint1.Charts = recording ? recording : charted ? &StructureCharts->Renew() : nullptr;
    const struct TDetach {
        TPasPPrint& Engine;
        ~TDetach() { Engine.Charts = nullptr; }
    } detach{PasPPrint1};
    bool written = false;
    try {
        written = PasPPrint1.ParserExecute();
    } catch (const std::exception& error) {
        // A read-only source, an unreadable file or an output that could not
        // be written: no charts, and the reason.
        ReportParseFailure(error);
    }
    StructureCharts->ChartsBuilt();
    if (written && !ServerMode && SourceViewer) ShowParseOutput();
    return written;
}

bool TFrmMainWickamNormal::PrepareChartsOf(const std::string& file) {
    // The chart window knows its file by a name for people; the parse reads
    // the name's bytes as they came, which need not be UTF-8.
    const QString shown = text(file);
    if (!ServerMode && StructureCharts->Shows(shown, ageOf(shown))) return true;
    // A server without a display shows no charts, so it builds none.
    const bool charted = !ServerMode || WindowsCanBeSeen();
    GenerateNassisForFile(file, charted);
    if (charted) StructureCharts->Remember(shown, ageOf(shown));
    if (FrmErrors()->LBErrors->count() > 0) {
        FrmErrors()->show();
        return false;
    }
    UpdateUnitMetrics();
    return true;
}

qint64 TFrmMainWickamNormal::ClkFrmStructos(const std::string& requestFile, bool withReport) {
    NoteLastAction("ClkFrmStructos");
    if (SourceViewer) SourceViewer->SaveActiveFile();
    const std::string file =
        ServerMode || !SourceViewer ? requestFile : SourceViewer->ActiveFileName().toStdString();
    const bool ready = PrepareChartsOf(file);
    // The charts come with the formatted copy: without it the request failed.
    if (!ready) {
        TRequestMessages::Fail(TStartOutcome::NotFormatted);
        if (FrmErrors()->LBErrors->count() > 0)
            TRequestMessages::Add(FrmErrors()->LBErrors->item(0)->text());
    }
    const bool shown = ready && (!ServerMode || WindowsCanBeSeen());
    if (shown) StructureCharts->ShowCharts();
    if (shown && withReport) StructureCharts->ShowReport();
    Menu.item("Structograms1")->setEnabled(!ServerMode && CommandAvailable("Structograms1"));
    Menu.UpdateSubmenus();
    QWidget* window = shown ? StructureCharts->ChartWindow() : nullptr;
    return window ? ReportWindow(window) : 0;
}

std::string TFrmMainWickamNormal::NassiHtmlReport(const std::string& fileName) {
    NoteLastAction("NassiHtmlReport");
    // The parse keeps its chart calls, not its charts: the page builds and
    // writes one chart at a time.
    const std::unique_ptr<TChartRecording> recording = StructureCharts->NewRecording();
    GenerateNassisForFile(fileName, true, recording.get());
    // The error list holds only what kept the parse from being whole, as the
    // chart window's own check (PrepareChartsOf) takes it.
    std::vector<std::string> parseErrors;
    for (int row = 0; row < FrmErrors()->LBErrors->count(); ++row)
        parseErrors.push_back(FrmErrors()->LBErrors->item(row)->text().toStdString());
    // The page and its pictures show the source: no more open than it is.
    const TPermissionCeiling permissions(fileName);
    return StructureCharts->WriteHtmlPage(*recording, parseErrors);
}

void TFrmMainWickamNormal::ShowChartsOf(const std::string& file, const std::string& routine) {
    NoteLastAction("TFrmProfile.BtnNassiClick");
    if (file.empty() || EngineBusy.Busy()) return;
    if (SourceViewer) SourceViewer->SaveActiveFile();
    if (PrepareChartsOf(file)) StructureCharts->ShowCharts(text(routine));
    Menu.item("Structograms1")->setEnabled(!ServerMode && CommandAvailable("Structograms1"));
    Menu.UpdateSubmenus();
}

void TFrmMainWickamNormal::CallGraph1Click() {
    NoteLastAction("CallGraph1");
    if (!CallGraphSession_) return;
    CallGraphSession_->CallGraph_Update();
    CallGraphSession_->MakeOrBuildCallGraph(true);
}

void TFrmMainWickamNormal::AfterScope() {
    NoteLastAction("AfterScope");
    TLineList& results = PasPPrint1.ScopeResults;
    const bool found = !results.empty();
    for (const char* item : {"ReportScope1", "AnomalieResults1"})
        Menu.item(item)->setEnabled(found && CommandAvailable(item) && ScopeCheckWindow);
    if (!found) Dialogs().information(this, "Information", Texts->GetText("@noscope"));
    DumpPatternStatistic(results);
    if (found && ScopeCheckWindow) ScopeCheckWindow->ShowResults(results.Strings());
    Menu.UpdateSubmenus();
}

std::string TFrmMainWickamNormal::CheckScopesHTML(const std::string& fileName) {
    NoteLastAction("CheckScopesHTML");
    FrmErrors()->clear();
    PasPPrint1.SetFileName(fileName);
    PasPPrint1.InstrumentAction = tia_checkscope;
    PasPPrint1.Charts = nullptr;
    PasPPrint1.WarningListbox = &FrmErrors()->warningList();
    PasPPrint1.ScopeResults.clear();
    bool parsed = false;
    {
        const TBusyScope busy(EngineBusy);
        try {
            parsed = PasPPrint1.ParserExecute();
        } catch (const MyException& error) {
            // The checks before the parse (a read-only source): not parsed.
            NoteLastAction(std::string("CheckScopesHTML: ") + error.what());
        } catch (const std::exception& error) {
            // Not the source text but a file that could not be read or
            // written: the page would wrongly blame the source text.
            NoteLastAction(std::string("CheckScopesHTML: ") + error.what());
            TRequestMessages::Fail(TStartOutcome::Failed);
            return error.what();
        }
    }
    // The page goes into its file in pieces: the findings of a large unit
    // make it many MB.
    const std::string htmlFile = TempFactory.TempFile(".html");
    const TPermissionCeiling permissions(fileName);
    TSafeFileWriter page(htmlFile);
    std::string piece;
    const auto put = [&](std::string_view text) {
        piece += text;
        if (piece.size() < kPagePiece) return;
        page.Write(piece);
        piece.clear();
    };
    if (!parsed) {
        put("<b>The source text contain one or more syntactical errors.</b>\n");
    } else {
        put("<b>Results of \"Scope Check\"</b><br>\n");
        if (PasPPrint1.ScopeResults.empty()) put("No errors or anomalies were found.\n");
        for (const std::string_view line : PasPPrint1.ScopeResults) {
            put(HtmlEscape(line));
            put("<br>\n");
        }
    }
    page.Write(piece);
    page.Commit();
    // A server without a display shows no scope report.
    if (ServerMode && !WindowsCanBeSeen()) PasPPrint1.ScopeResults.clear();
    return htmlFile;
}
