#include "ui/shell/MainWindow.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <utility>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "engine/LargePages.h"
#include "engine/TempFactory.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatterns.h"
#include "platform/MessageClient.h"
#include "platform/MessageEndpoint.h"
#include "platform/QSettingsStore.h"
#include "platform/WindowRegistry.h"
#include "runs/RunParameters.h"
#include "shell/core/FirstWarningLine.h"
#include "shell/core/FormTexts.h"
#include "shell/core/Language.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/OutputFolders.h"
#include "shell/core/RequestMessages.h"
#include "shell/core/SelfUpdate.h"
#include "shell/core/WindowOrder.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/Help.h"
#include "ui/kit/Mnemonics.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/RunOutputWindow.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/DictionaryWindows.h"
#include "ui/shell/ExcludedUnitsDialog.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/shell/PatternEditor.h"
#include "ui/shell/ProjectDatabase.h"
#include "ui/shell/StatusWindow.h"
#include "ui/shell/TutorWindow.h"
#include "ui/shell/WickamApplication.h"
#include "ui/views/CallGraphWindow.h"
#include "ui/views/StructosWindow.h"

namespace {

QPointer<TFrmMainWickamNormal> mainWindow;

// The characters of a request's answer that its line in the monitor log shows.
constexpr qsizetype kLoggedAnswerLength = 1000;

// Hands `put` the lines of `lists` one after another, joined by line breaks;
// a line break goes only between text, so empty lines before the first text
// vanish.
template <class TPut, class... TLists>
void PutJoinedLines(const TPut& put, const TLists&... lists) {
    bool text = false;
    const auto putLines = [&](const auto& lines) {
        for (const std::string_view line : lines) {
            if (text) put(std::string_view("\n"));
            put(line);
            text = text || !line.empty();
        }
    };
    (putLines(lists), ...);
}

// The lines of `lists` joined as PutJoinedLines joins them. The text is sized
// once: a scope check's findings may run to many MB.
template <class... TLists>
std::string JoinedLines(const TLists&... lists) {
    std::size_t size = 0;
    PutJoinedLines([&size](std::string_view piece) { size += piece.size(); }, lists...);
    std::string joined;
    joined.reserve(size);
    PutJoinedLines([&joined](std::string_view piece) { joined += piece; }, lists...);
    return joined;
}

// The bytes of `text` in an answer, which carries it as UTF-8: a byte that
// is no part of a UTF-8 character goes as the replacement character.
qsizetype AnswerBytes(std::string_view text) {
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return static_cast<qsizetype>(text.size());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8().size();
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// The other mode's main-window class.
QString otherModeClass() {
    return ServerMode ? "TFrmMainWickamNormal" : "TFrmMainWickam";
}

}  // namespace

TFrmMainWickamNormal* FrmMainWickamNormal() {
    return mainWindow;
}

TFrmMainWickamNormal::TFrmMainWickamNormal(QWidget* parent)
    : QMainWindow(parent), ProgressPanel(new TProgressPanel(this)) {
    setObjectName("TFrmMainWickamNormal");
    mainWindow = this;
    CloseDialogsOnEscape();
    Menu = BuildMainMenu(this);
    new TFrmSize(this);
    statusBar()->addPermanentWidget(ProgressPanel);
    PasPPrint1.Progress = ProgressPanel;
    PasPPrint1.CallGraph = &CallGraphSink;
    connect(ProgressPanel->BtnStop, &QPushButton::clicked, this,
            [this] { PasPPrint1.ConfirmStop(); });
    // The main instance's engine starts from the main form's own settings
    // before the stored options are read over them.
    PasPPrint1.Options.IndentSize = 2;
    PasPPrint1.Options.Pascal_word_style = rw_lower;
    PasPPrint1.Options.ArrangeDecls = false;
    PasPPrint1.PersistOptions = true;
    ConnectCommands();
    ConnectFileCommands();
    ConnectBuildCommands();
    ConnectEditCommands();
    TourSettings.SetWorkspace(&TourWorkspace);
    ConnectAnalysisCommands();
    ConnectViewCommands();
    Texts = new TFormTexts(this, "TFrmMainWickamNormal");
    connect(Texts, &TFormTexts::retranslated, this, [this](int language) {
        ShowLanguage(language);
        UpdateCaption();
        UpdateCompileCaption();
    });
    LoadSettings();
    // The application's exception handler reports through this window's bug
    // report, without a sender.
    TWickamApplication::SetExceptionReport([window = QPointer(this)] {
        if (window) window->ReportException();
    });
}

void TLearnCasesRunner::ShowLearned(
    const std::vector<std::pair<std::string, std::string>>& spellings) {
    RunLearnCases(Parent, spellings);
}

TFrmMainWickamNormal::~TFrmMainWickamNormal() {
    Endpoint.reset();
    if (SourceViewer) SetErrorListTarget(nullptr);
    // A tour's set-up goes before anything is written; its window goes while
    // the keeper it tells still exists.
    TourSettings.ProgramEnding();
    qDeleteAll(findChildren<TFrmTutor*>(Qt::FindDirectChildrenOnly));
    // The project's call graph is kept for the next start however the program ends.
    if (CallGraphSession_) CallGraphSession_->CallGraph_CloseProject();
    // Both windows show data that this window owns.
    delete FrmCallGraphIfExists();
    FrmStructos_Free();
    delete ProjectWindow;
    SaveSettings();
}

void TFrmMainWickamNormal::LoadSettings() {
    NoteLastAction("FormCreate");
    CurrentFile_.clear();
    Settings.Load(TQSettingsStore(), TQSettingsStore("AllRules"),
                  DetectFreePascal("fpc", TFpcEnvironment::Current()));
    // What is saved at the end unchanged does not undo what another instance
    // wrote meanwhile.
    TLoadedSettings loaded;
    TLoadedSettings loadedRules("AllRules");
    Settings.Save(loaded, loadedRules);
    HandScopeCheckSettingsToEngine();
    ReloadEngineOptions();
    LoadRunParameters(TQSettingsStore("RunParms"));
    SetLanguage(Settings.Language);
    UpdateCaption();
    Recent.Load(Settings.History);
    RebuildReopenMenu();
    UpdateMenuState();
}

void TFrmMainWickamNormal::SaveSettings() {
    NoteLastAction("FormDestroy");
    Settings.Language = LanguageSwitch().current();
    // The stored list holds the first ten captions of the menu.
    Settings.History = Recent.Captions();
    if (Settings.History.size() > TShellSettings::HistorySize)
        Settings.History.resize(TShellSettings::HistorySize);
    TQSettingsStore key;
    TQSettingsStore rules("AllRules");
    Settings.Save(key, rules);
}

void TFrmMainWickamNormal::HandScopeCheckSettingsToEngine() {
    // The scope check matches the rules that the settings keep, reports what
    // the anomaly set asks for and passes over the excluded units.
    ::AllRules = Settings.AllRules;
    ::EnabledRules = Settings.EnabledRules;
    ::ExcludeUnits = Settings.ExcludeUnits;
    PasPPrint1.Anomalies = std::bitset<8>(Settings.Anomalies.to_ulong());
    if (ProjectWindow) ProjectWindow->Manager.IgnoreVCLSource = Settings.IgnoreVCLSource;
}

void TFrmMainWickamNormal::ReloadEngineOptions() {
    // A new store sees what other instances wrote since; the old one writes
    // out what it holds as it goes.
    EngineStore = std::make_unique<TQSettingsStore>();
    PasPPrint1.SettingsStore = EngineStore.get();
    PasPPrint1.Loaded();
    TLoadedSettings loaded;
    PasPPrint1.Options.Save(loaded);
}

void TFrmMainWickamNormal::ConnectCommands() {
    const auto connectItem = [this](const char* name, auto handler) {
        QAction* action = Menu.item(name);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    connectItem("Exit1", [this] { Exit1Click(); });
    connectItem("Errors1", [] {
        NoteLastAction("Errors1");
        FrmErrors()->show();
        FrmErrors()->raise();
    });
    connectItem("RunOutput1", [] {
        NoteLastAction("RunOutput1");
        FrmRunOutput()->show();
        FrmRunOutput()->raise();
    });
    connectItem("English1", [this] { English1Click(); });
    connectItem("German1", [this] { German1Click(); });
    connectItem("Setup1", [this] { Setup1Click(); });
    connectItem("Assistant1", [this] { Assistant1Click(); });
    connectItem("OrderWindows1", [this] { OrderWindows1Click(); });
    connectItem("Identifiers1", [] {
        NoteLastAction("Identifiers1Click");
        FrmEditSymbols()->show();
        FrmEditSymbols()->raise();
    });
    connectItem("CodePatterns1", [this] {
        if (!RunPatternEditor(this, Settings.AllRules)) return;
        // Every rule the editor kept is enabled.
        Settings.EnabledRules = Settings.AllRules;
        HandScopeCheckSettingsToEngine();
    });
    connectItem("ExcludedUnits1", [this] {
        if (RunExcludeUnits(this, Settings.ExcludeUnits)) HandScopeCheckSettingsToEngine();
    });
    connectItem("Index1", [this] { ShowHelp(this, "index"); });
    connectItem("Index2", [this] { ShowHelp(this, "iindex"); });
    connectItem("About1", [this] { ShowAboutBox(this); });
    connectItem("StatusWindow1", [this](bool checked) { SetStatusWindowOn(checked, this); });
    connectItem("CheckUpdate1", [] { OpenWebPage(TWebPage::Update); });
    connectItem("VersionHistory1", [] { OpenWebPage(TWebPage::VersionHistory); });
    connectItem("ReportBug1", [] { OpenWebPage(TWebPage::BugReport); });
    Menu.item("StatusWindow1")->setCheckable(true);
    Menu.item("English1")->setCheckable(true);
    Menu.item("German1")->setCheckable(true);
    Menu.item("Setup1")->setEnabled(false);
    Menu.UpdateSubmenus();
}

void TFrmMainWickamNormal::OnTriggered(const char* item, std::function<void()> handler) {
    connect(Menu.item(item), &QAction::triggered, this, std::move(handler));
}

void TFrmMainWickamNormal::Listen(TRequestQueue& queue) {
    Endpoint = std::make_unique<TMessageEndpoint>(ProtocolClassName(), windowTitle(), *this, queue);
    connect(this, &QWidget::windowTitleChanged, this,
            [this](const QString& title) { Endpoint->setTitle(title); });
}

void TFrmMainWickamNormal::UpdateCaption() {
    setWindowTitle(CurrentFile_.isEmpty() ? DMStrings().GetText("@noproject") : CurrentFile_);
}

std::string TFrmMainWickamNormal::ProcessCommand(const std::string& commandText) {
    MonitorLog(text(commandText));
    return Interpreter.ProcessCommand(commandText);
}

std::string TFrmMainWickamNormal::FormatFileInPlace(const std::string& fileName) {
    return ParseRequestFile(fileName, tia_nothing, true).value_or(std::string());
}

std::optional<std::string> TFrmMainWickamNormal::ParseRequestFile(const std::string& fileName,
                                                                  TIA action, bool inPlace) {
    if (fileName.empty()) {
        TRequestMessages::Fail(TStartOutcome::FileMissing);
        return Texts->GetText("@nofile").toStdString();
    }
    // The engine would show a box for a missing file and then fail to read it.
    // The name's bytes are looked up as they came: it need not be UTF-8.
    std::error_code noFile;
    if (!std::filesystem::exists(std::filesystem::path(fileName), noFile)) {
        TRequestMessages::Fail(TStartOutcome::FileMissing);
        return Texts->GetText("@missing").arg(text(fileName)).toStdString();
    }
    PasPPrint1.SetFileName(fileName);
    // The list shows this request's lines only: a server that kept the lines
    // of every request would grow for as long as it runs.
    FrmErrors()->clear();
    TFirstWarningLine warnings(FrmErrors()->warningList());
    const TScopedValue<IWarningList*> list(PasPPrint1.WarningListbox, &warnings);
    PasPPrint1.InstrumentAction = action;
    PasPPrint1.Charts = nullptr;
    const TScopedValue<bool> overwrite(PasPPrint1.Options.OverwritePAS,
                                       inPlace || PasPPrint1.Options.OverwritePAS);
    try {
        if (PasPPrint1.ParserExecute()) return std::nullopt;
    } catch (const MyException& error) {
        TRequestMessages::Fail(TStartOutcome::NotFormatted);
        // Only the checks before the parse end this way (a read-only source);
        // the error routine's line says why.
        const std::string reason = warnings.First().empty() ? error.what() : warnings.First();
        return Texts->GetText("@failed").arg(text(reason)).toStdString();
    }
    TRequestMessages::Fail(TStartOutcome::NotFormatted);
    // One pass over the text: a file name may itself hold "%2".
    return Texts->GetText("@notformatted")
        .arg(text(fileName), QString::number(PasPPrint1.ErrorCount()), text(warnings.First()))
        .toStdString();
}

std::string TFrmMainWickamNormal::CarryOutOnRequestFile(TShellCommand command,
                                                        const std::string& fileName) {
    const TIA action = command == TShellCommand::Instrument       ? tia_instrument
                       : command == TShellCommand::CheckAnomalies ? tia_checkscope
                                                                  : tia_dbreport;
    const TBusyScope busy(EngineBusy);
    TLineList& findings = PasPPrint1.ScopeResults;
    findings.clear();
    PasPPrint1.TableUsage.clear();
    ResetPatternStatistic();
    // A server without a display shows no scope report: its findings serve
    // the answer only, so it keeps no more of them than an answer may carry,
    // counts the bytes of the others, and keeps none once the answer is made.
    const bool answerOnly = !WindowsCanBeSeen();
    if (answerOnly)
        findings.SetBound(TLineList::TBound{
            static_cast<std::size_t>(kMaxPayload),
            [](std::string_view line) { return static_cast<std::size_t>(AnswerBytes(line)); }});
    const auto forget = qScopeGuard([answerOnly, &findings] {
        if (!answerOnly) return;
        findings.clear();
        findings.SetBound(std::nullopt);
    });
    // Branch numbers go on from the highest the project has handed out.
    if (action == tia_instrument && ProjectWindow)
        PasPPrint1.SetFirstRoutineNumber(ProjectWindow->Manager.max_hit);
    if (const auto failure = ParseRequestFile(fileName, action, false)) return *failure;
    if (action == tia_checkscope) {
        // The findings, then the pattern statistic, go into the answer
        // without a copy of their list. An answer longer than a reply may
        // carry is never made: only its length is told. Findings not kept
        // come after text, each after a line break (the ones kept already
        // measure more than an answer may carry).
        TLineList statistic;
        DumpPatternStatistic(statistic);
        qsizetype bytes = static_cast<qsizetype>(findings.UnkeptLines() + findings.UnkeptMeasure());
        PutJoinedLines([&bytes](std::string_view piece) { bytes += AnswerBytes(piece); }, findings,
                       statistic);
        std::string answer;
        if (bytes > kMaxPayload)
            UnsentAnswerBytes = bytes;
        else
            answer = JoinedLines(findings, statistic);
        if (answer.empty() && !UnsentAnswerBytes) return Texts->GetText("@noscope").toStdString();
        return answer;
    }
    if (action == tia_dbreport) {
        if (PasPPrint1.TableUsage.empty()) return Texts->GetText("@notable").toStdString();
        return JoinedLines(PasPPrint1.TableUsage);
    }
    return {};
}

std::optional<std::string> TFrmMainWickamNormal::Declines(TShellCommand command) {
    // The server without a display would wait for good on a window nobody sees.
    if (ServerMode && CommandNeedsWindow(command) && !WindowsCanBeSeen())
        return NotOfferedWithoutDisplay();
    return std::nullopt;
}

std::string TFrmMainWickamNormal::Run(TShellCommand command, const std::string& fileName) {
    // A command line's option tokens may have changed the anomaly set.
    HandScopeCheckSettingsToEngine();
    // The server opens no file: these work on the request's own.
    const bool onRequestFile =
        command == TShellCommand::Instrument || command == TShellCommand::AnalyzeDatabase ||
        (command == TShellCommand::CheckAnomalies && !IsProjectFile(fileName));
    if (ServerMode && onRequestFile)
        return EngineBusy.Busy() ? std::string() : CarryOutOnRequestFile(command, fileName);
    switch (command) {
        case TShellCommand::FormatFileInPlace:
            return FormatFileInPlace(fileName);
        case TShellCommand::ShowParameters:
            Dialogs().information(this, DMStrings().GetText("@clp"),
                                  DMStrings().GetText("@params"));
            return {};
        case TShellCommand::Options:
            if (!OptionsEditor) return NotAvailable();
            Setup1Click();
            return {};
        case TShellCommand::FormatActiveFile:
        case TShellCommand::Instrument:
            if (!SourceViewer) return NotAvailable();
            // Without an open file the command has nothing to work on, as its key.
            if (!SourceViewer->IsVisible() || EngineBusy.Busy()) return {};
            if (command == TShellCommand::Instrument)
                Instrument1Click();
            else
                BtnPrettyClick();
            return {};
        case TShellCommand::BatchFormat:
            if (EngineBusy.Busy()) return {};
            Batchtest1Click();
            return {};
        case TShellCommand::BatchProject:
            if (!ProjectWindow) return NotAvailable();
            if (EngineBusy.Busy()) return {};
            TestProjects();
            return {};
        case TShellCommand::PasteAsFile:
        case TShellCommand::PasteAsProcedure:
        case TShellCommand::PasteAsBlock:
            if (!SourceViewer) return NotAvailable();
            PasteAs(command == TShellCommand::PasteAsFile        ? TPasteAs::File
                    : command == TShellCommand::PasteAsProcedure ? TPasteAs::Procedure
                                                                 : TPasteAs::Block);
            return {};
        case TShellCommand::StringScan:
            if (!CommandAvailable("ScanStrings1")) return NotAvailable();
            if (!SourceViewer->IsVisible() || EngineBusy.Busy()) return {};
            StringScan1Click();
            return {};
        case TShellCommand::AnalyzeDatabase:
            if (!CommandAvailable("AnalyzeDatabase1")) return NotAvailable();
            if (!SourceViewer->IsVisible() || EngineBusy.Busy()) return {};
            DBreport1Click();
            return {};
        case TShellCommand::NassiCharts:
        case TShellCommand::NassiChartsForFile: {
            // The server works on the request's file; a normal instance on
            // the active file, which the command line's file has just become.
            const bool ownFile = command == TShellCommand::NassiChartsForFile && ServerMode;
            if (!ownFile && !CommandAvailable("ReportNassi1")) return NotAvailable();
            if (EngineBusy.Busy() || (ownFile ? fileName.empty() : !SourceViewer->IsVisible()))
                return {};
            // Only the server answers with the window, for the plug-in to raise.
            const qint64 window = ClkFrmStructos(fileName);
            return ServerMode && window ? std::to_string(window) : std::string();
        }
        case TShellCommand::NassiHtmlReport:
            if (fileName.empty() || EngineBusy.Busy()) return {};
            return NassiHtmlReport(fileName);
        case TShellCommand::CallGraph:
            if (!CommandAvailable("CallGraph1")) return NotAvailable();
            if (EngineBusy.Busy()) return {};
            CallGraph1Click();
            return {};
        case TShellCommand::CheckAnomalies:
            if (!CommandAvailable("CheckAnomalies1")) return NotAvailable();
            // A project named on the command line has just been opened: its
            // units are checked, as by the project manager. The server keeps
            // no windows to show results in.
            if (IsProjectFile(fileName)) {
                if (!ProjectWindow) return NotAvailable();
                if (ServerMode || !ProjectOpen || EngineBusy.Busy()) return {};
                CheckProjectScopes();
                return {};
            }
            if (!SourceViewer->IsVisible() || EngineBusy.Busy()) return {};
            CheckScopes1Click();
            return {};
        case TShellCommand::BugList:
            if (!BugTracker) return NotAvailable();
            BugTracker->ShowBugList();
            return {};
        case TShellCommand::Assistant:
            if (!Assistant) return NotAvailable();
            if (EngineBusy.Busy()) return {};
            Assistant1Click();
            return {};
        case TShellCommand::CallGraphTutorial:
            if (!Tours || !Tours(0)) return NotAvailable();
            if (EngineBusy.Busy()) return {};
            TutorialClick(0);
            return {};
        case TShellCommand::ScopeCheckHtml:
            if (EngineBusy.Busy()) return {};
            return CheckScopesHTML(fileName);
        default:
            return NotAvailable();
    }
}

std::string TFrmMainWickamNormal::NotAvailable() {
    return NotAvailableFor(Interpreter.LastOption());
}

bool TFrmMainWickamNormal::WindowsCanBeSeen() {
    return AssumeDisplay || QGuiApplication::platformName() != QLatin1String("offscreen");
}

void TFrmMainWickamNormal::FreeUnshownCharts() {
    if (!ServerMode || !StructureCharts) return;
    if (!WindowsCanBeSeen() || !StructureCharts->ChartWindow()) StructureCharts->FreeCharts();
}

std::string TFrmMainWickamNormal::NotOfferedWithoutDisplay() {
    TRequestMessages::Fail(TStartOutcome::Failed);
    const QString message = Texts->GetText("@nodisplay").arg(text(Interpreter.LastOption()));
    NoteLastAction(message.toStdString());
    return message.toStdString();
}

std::string TFrmMainWickamNormal::NotAvailableFor(const std::string& command) {
    TRequestMessages::Fail(TStartOutcome::Failed);
    const QString message = Texts->GetText("@notavailable").arg(text(command));
    NoteLastAction(message.toStdString());
    if (!ServerMode) statusBar()->showMessage(message);
    return message.toStdString();
}

TMessageReply TFrmMainWickamNormal::arguments(qint64, const QByteArray& commandLine) {
    TempFactory.CleanUp();
    const TRequestMessages messages;
    std::string result;
    UnsentAnswerBytes.reset();
    ServingRequest = true;
    struct TServingReset {
        bool& serving;
        ~TServingReset() { serving = false; }
    } servingReset{ServingRequest};
    try {
        result = ProcessCommand(commandLine.toStdString());
    } catch (const std::exception& error) {
        TWickamApplication::HandleException(error);
        TRequestMessages::Fail(TStartOutcome::Failed);
        result = Texts->GetText("@failed").arg(text(error.what())).toStdString();
    }
    // A large request leaves its memory free but held: the idle server gives it
    // back, with the records its parse kept for the output.
    FreeUnshownCharts();
    PasPPrint1.ReleaseParseRecords();
    ReturnFreeHeapMemory();
    // A result of many MB (a scope check's findings) is held once, as the
    // answer; the log keeps its start, as it keeps up to a hundred lines.
    QString answer = messages.Answer(text(std::exchange(result, {})));
    int outcome = int(messages.Outcome());
    if (UnsentAnswerBytes) {
        // The answer a reply refuses: its length counts the result, then the
        // collected texts on lines of their own.
        const qsizetype texts = messages.Texts().isEmpty() ? 0 : 1 + answer.toUtf8().size();
        answer = AnswerTooLongText(*std::exchange(UnsentAnswerBytes, std::nullopt) + texts);
        requestFailed(answer);
        outcome = int(TStartOutcome::Failed);
    }
    const QString logged = answer.size() > kLoggedAnswerLength
                               ? answer.left(kLoggedAnswerLength) + QString::fromUtf8("…")
                               : answer;
    MonitorLog("Done: " + (logged.isEmpty() ? QString() : logged + ", ") +
               QString::fromUtf8(commandLine));
    // The answer's own buffers go once it is sent, after this returns.
    QTimer::singleShot(0, this, [] { ReturnFreeHeapMemory(); });
    if (CgiMode) SelfUpdateAfterRequest();
    return {outcome, answer};
}

void TFrmMainWickamNormal::ReportException() {
    if (!BugTracker) return;
    if (ServerMode && ServingRequest && !CgiMode) {
        MonitorLog("No bug report window during a request: the tray's Bug Report opens it.");
        return;
    }
    BugTracker->MailBugReportWithoutSender();
}

void TFrmMainWickamNormal::SelfUpdateAfterRequest() {
    // Only the server restarts itself: a user's own instance never quits
    // because a command line carried a formatter-options token.
    if (!ServerMode || !Settings.CgiSelfUpdate) return;
    const TSelfUpdate update(QCoreApplication::applicationFilePath(),
                             [this](const QString& line) { MonitorLog(line); });
    if (update.Run())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFrmMainWickamNormal::synchronize() {
    MonitorLog("Synchronizing settings");
    ReloadEngineOptions();
}

bool TFrmMainWickamNormal::show(qint64 windowId) {
    // The server's main window is never shown; another window only when an
    // answer of this instance named it and it still exists.
    QWidget* window =
        windowId == 0 ? (ServerMode ? nullptr : this) : ReportedWindows.value(windowId).data();
    if (!window) return false;
    if (window->isMinimized()) window->showNormal();
    window->show();
    // A window shown for the IDE plug-in shows all it holds, on the screen.
    if (window != this) PlaceOnScreen(window, window->frameGeometry());
    window->raise();
    window->activateWindow();
    return true;
}

qint64 TFrmMainWickamNormal::ReportWindow(QWidget* window) {
    for (auto entry = ReportedWindows.begin(); entry != ReportedWindows.end();) {
        if (entry.value() == window) return entry.key();
        // A window that went is forgotten: its id is never answered again.
        entry = entry.value() ? std::next(entry) : ReportedWindows.erase(entry);
    }
    ReportedWindows.insert(++LastWindowId, window);
    return LastWindowId;
}

bool TFrmMainWickamNormal::ProjectIsCurrent() const {
    const TProjectDatabase* database = ProjectDatabase();
    return database && database->CurrentProjectID() != -1;
}

void TFrmMainWickamNormal::requestFailed(const QString& message) {
    NoteLastAction("Request failed: " + message.toStdString());
}

void TFrmMainWickamNormal::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The normal instance's main window is the application's main form.
    if (!ServerMode) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFrmMainWickamNormal::Exit1Click() {
    NoteLastAction("Ext1");
    if (!Dialogs().question(this, DMStrings().GetText("@confirm"), DMStrings().GetText("@quit")))
        return;
    if (CloseAll1Click()) QMainWindow::close();
}

void TFrmMainWickamNormal::OrderWindows1Click() {
    NoteLastAction("OrderWindows");
    // The platform's available geometry already leaves out its panels.
    const QRect work = WorkAreaOf(screen()->availableGeometry(), std::nullopt);
    // The chart window is made before the order is known: its visibility
    // decides how wide it and the source viewer are.
    QWidget* charts = StructureCharts->MadeChartWindow();
    // The left column holds the project manager's whole tool bar.
    const int managerMinimum = ProjectWindow ? ProjectWindow->minimumWidth() +
                                                   ProjectWindow->frameGeometry().width() -
                                                   ProjectWindow->width()
                                             : 0;
    const TWindowOrder order =
        OrderWindows(work, frameGeometry().height(), charts && charts->isVisible(), managerMinimum);
    const auto place = [](QWidget* window, const QRect& frame) {
        if (!window) return;
        if (window->isMinimized()) window->showNormal();
        PlaceFrame(window, frame);
    };
    place(this, order.Main);
    place(ProjectWindow, order.ProjectManager);
    if (ResultWindows) {
        place(ResultWindows->CoverageWindow(), order.Coverage);
        place(ResultWindows->ProfileWindow(), order.Profile);
    }
    if (SourceViewer) place(SourceViewer->Window(), order.SourceViewer);
    place(charts, order.Charts);
}

void TFrmMainWickamNormal::SetSourceViewer(ISourceViewer* viewer) {
    SourceViewer = viewer;
    SetErrorListTarget(viewer ? &ErrorJump : nullptr);
    UpdateMenuState();
}

void TFrmMainWickamNormal::SetResultWindows(IResultWindows* windows) {
    ResultWindows = windows;
    UpdateMenuState();
}

void TFrmMainWickamNormal::SetScopeCheckWindow(IScopeCheckWindow* window) {
    ScopeCheckWindow = window;
    UpdateMenuState();
}

void TFrmMainWickamNormal::SetTableUsageWindow(ITableUsageWindow* window) {
    TableUsageWindow = window;
    UpdateMenuState();
}

void TFrmMainWickamNormal::SetStructureChartWindow(IStructureChartWindow* window) {
    StructureCharts = window;
    UpdateMenuState();
}

void TFrmMainWickamNormal::SetBugTracker(IBugTracker* tracker) {
    BugTracker = tracker;
    Menu.item("LookupValues1")->setEnabled(tracker != nullptr);
    Menu.item("BugReport1")->setEnabled(tracker != nullptr);
    UpdateMenuState();
}

void TFrmMainWickamNormal::SetLearnCasesDialog(ILearnCasesDialog* dialog) {
    LearnCasesDialog = dialog;
    UpdateMenuState();
}

void TFrmMainWickamNormal::UpdateCompileCaption() {
    QString caption = Texts->componentTexts("Compile1").value(0);
    if (!CompileCaptionFile.isEmpty()) caption += " " + WithoutMnemonics(CompileCaptionFile);
    Menu.item("Compile1")->setText(caption);
}

void TFrmMainWickamNormal::SetOptionsEditor(IOptionsEditor* editor) {
    OptionsEditor = editor;
    Menu.item("Setup1")->setEnabled(editor != nullptr);
}

void TFrmMainWickamNormal::AttachProjectManager(TFrmProject* window) {
    ProjectWindow = window;
    window->EngineBusy = &EngineBusy;
    window->Manager.UnitsProgress = ProgressPanel;
    CallGraphSession_ =
        std::make_unique<TCallGraphSession>(CallGraph, PasPPrint1, window->Manager, CallGraphHost);
    CallGraphHost.SetSession(CallGraphSession_.get());
    window->SetCallGraph(&CallGraph, [this] { CallGraphSession_->CallGraph_Update(); });
    window->Settings = &Settings;
    window->AfterScopeCheck = [this] { AfterScope(); };
    window->AfterDatabaseUsage = [this] { AfterDBTableOverview(); };
    // The built program goes where the moved project now lies.
    window->Manager.ProjectMoved = [this](const std::string& newProjectFile) {
        ExeDir =
            QFileInfo(QString::fromStdString(newProjectFile)).absolutePath().toStdString() + "/";
        MoveProjectTo(newProjectFile);
    };
    HandScopeCheckSettingsToEngine();
    QAction* action = Menu.item("ProjectManager1");
    connect(action, &QAction::triggered, window, [window] {
        NoteLastAction("ProjectManager1");
        window->show();
        window->raise();
    });
    UpdateMenuState();
}

void TFrmMainWickamNormal::Setup1Click(std::optional<int> page) {
    NoteLastAction("Setup");
    if (!OptionsEditor) return;
    TOptionsTransfer values = TOptionsTransfer::From(PasPPrint1, Settings);
    if (!OptionsEditor->Edit(values, page)) return;
    const bool wasOverwriting = PasPPrint1.Options.OverwritePAS;
    values.ApplyTo(PasPPrint1, Settings);
    HandScopeCheckSettingsToEngine();
    PasPPrint1.SaveOptions();
    ReloadEngineOptions();
    PostSynchronizeToOtherInstance();
    if (wasOverwriting && !PasPPrint1.Options.OverwritePAS && ProjectWindow)
        ProjectWindow->AskMoveProject(CurrentFile_.toStdString());
}

void TFrmMainWickamNormal::Assistant1Click() {
    NoteLastAction("Assistant");
    if (!Assistant) return;
    EnableParser(false);
    Assistant();
    EnableParser(true);
}

void TFrmMainWickamNormal::AttachTours(std::function<std::unique_ptr<TBaseTutor>(int tour)> tours) {
    Tours = std::move(tours);
    const char* items[] = {"TutorialCallGraph1", "TutorialProfiling1", "TutorialPostMortem1",
                           "TutorialPatterns1"};
    for (int tour = 0; tour < 4; ++tour) {
        QAction* item = Menu.item(items[tour]);
        if (!Tours(tour)) continue;
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, tour] { TutorialClick(tour); });
    }
    Menu.UpdateSubmenus();
}

void TFrmMainWickamNormal::TutorialClick(int tour) {
    NoteLastAction("Tutorial " + std::to_string(tour));
    if (!TFrmTutor::ShowTutorial(tour, Tours, &TourSettings, this))
        NotAvailableFor("Tutorial " + std::to_string(tour));
}

void TFrmMainWickamNormal::ShowSourceLine(int line) {
    if (SourceViewer) SourceViewer->SelectLine(line);
}

void TFrmMainWickamNormal::PostSynchronizeToOtherInstance() const {
    try {
        if (const std::optional<TWindowInfo> other = TWindowRegistry::findWindow(otherModeClass()))
            TMessageClient::postMessage(*other, TMessageKind::Synchronize, 0);
    } catch (const std::exception& error) {
        NoteLastAction(std::string("Synchronize not sent: ") + error.what());
    }
}

void TFrmMainWickamNormal::English1Click() {
    NoteLastAction("English1");
    SetLanguage(0);
}

void TFrmMainWickamNormal::German1Click() {
    NoteLastAction("German1");
    SetLanguage(1);
}

void TFrmMainWickamNormal::SetLanguage(int language) {
    LanguageSwitch().setLanguage(language);
    ShowLanguage(LanguageSwitch().current());
}

void TFrmMainWickamNormal::ShowLanguage(int language) {
    PasPPrint1.LabelLanguage = static_cast<std::uint8_t>(language);
    Menu.item("English1")->setChecked(language == 0);
    Menu.item("German1")->setChecked(language == 1);
    FitToCommands();
}

void TFrmMainWickamNormal::FitToCommands() {
    // The window holds no central widget: it is as high as its menu bar, tool
    // bar and status bar, and never narrower than its menu bar and tool bar.
    const QToolBar* toolBar = findChild<QToolBar*>("ToolBar1");
    const int width = std::max(toolBar->sizeHint().width(), menuBar()->sizeHint().width());
    setMinimumWidth(width);
    layout()->invalidate();
    // The total counts the menu bar, which the layout's own hint leaves out.
    setFixedHeight(layout()->totalSizeHint().height());
    if (this->width() < width) resize(width, height());
}

void TFrmMainWickamNormal::MonitorLog(const QString& line) const {
    if (TFrmMonitorBrindlewick* monitor = FrmMonitorBrindlewick()) monitor->MonitorLog(line);
}

TFrmProject* TFrmMainWickamNormal::ProjectManagerWindow() const {
    return ProjectWindow;
}
