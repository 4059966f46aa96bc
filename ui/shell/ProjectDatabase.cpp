/*
 * Holds the program's one project database and ties it to the main window in two phases. The
 * constructor opens the tables through the data module and keeps its texts in step with the
 * language switch. Attach() builds the session, the metrics store and the tool windows on the main
 * window's engine, and connects the menu and monitor commands. Detach() clears the pointers it
 * lent to the main window before it deletes what it built. The report commands collect rows from
 * the windows or the project manager, build a report in the current language and pass it to
 * showReport(), which uses the ShowReport hook if set and otherwise the print preview.
 */
#include "ui/shell/ProjectDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QStatusBar>
#include <QUrl>

#include "database/BugEditor.h"
#include "database/EngineMetricsStore.h"
#include "database/ProjectSession.h"
#include "database/WK_Data.h"
#include "database/mail/StatusDump.h"
#include "database/reports/DatabaseReports.h"
#include "engine/Utilities.h"
#include "platform/QSettingsStore.h"
#include "shell/core/FormTexts.h"
#include "shell/core/Language.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/database/BugMailWindow.h"
#include "ui/database/BugsWindow.h"
#include "ui/database/DBFuncsWindow.h"
#include "ui/database/DBProjectsWindow.h"
#include "ui/database/LookupEditor.h"
#include "ui/database/MailSettings.h"
#include "ui/database/TableUsageWindow.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/ReportPrinting.h"
#include "ui/kit/ToolWindow.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/views/CallGraphWindow.h"

namespace {

// The single instance behind ProjectDatabase(): set by the constructor and cleared by the
// destructor.
TProjectDatabase* projectDatabase = nullptr;

// The data module's texts for the current language, with the placeholder for nameless rows taken
// from the catalogue's "@noname". Used at construction and again after each language switch.
TDataTexts textsInCurrentLanguage() {
    TDataTexts texts = DataTextsInCurrentLanguage();
    texts.NoName = DMStrings().GetText("@noname").toStdString();
    return texts;
}

// The setup handed to the data module: its folder, the server flag and the current language's
// texts.
TDataSetup setupOf(const QString& dataDir, bool serverMode) {
    TDataSetup setup;
    setup.DataDir = dataDir.toStdString();
    setup.ServerMode = serverMode;
    setup.Texts = textsInCurrentLanguage();
    return setup;
}

}  // namespace

namespace {

// Only German maps to the German report language; every other language gets English.
TReportLanguage ReportLanguage() {
    return LanguageSwitch().current() == kGerman ? TReportLanguage::German
                                                 : TReportLanguage::English;
}

// Showing alone would leave an already open window behind others; raising and activating bring it
// to the front.
void showWindow(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

// Null before the constructor has finished and after the destructor.
TProjectDatabase* ProjectDatabase() {
    return projectDatabase;
}

TProjectDatabase::TProjectDatabase(const QString& dataDir, bool serverMode)
    : serverMode_(serverMode),
      dataDir_(dataDir),
      data_(std::make_unique<TWK_Data>(setupOf(dataDir, serverMode))) {
    // Runs only after the data module was made; if making it throws, the body never runs and the
    // global stays null.
    projectDatabase = this;
    // The connection is kept so that the destructor can cut it before data_ goes, because the
    // lambda reaches data_ through this.
    languageConnection_ = QObject::connect(&LanguageSwitch(), &TLanguageSwitch::languageChanged,
                                           [this] { data_->setTexts(textsInCurrentLanguage()); });
    // The server's monitor does not exist yet: its notices wait for Attach().
    if (!serverMode_) reportNotices();
}

// The language hook is cut first, then Detach() frees the windows, session and metrics store; the
// global is cleared last.
TProjectDatabase::~TProjectDatabase() {
    QObject::disconnect(languageConnection_);
    Detach();
    projectDatabase = nullptr;
}

// The user's name is set before the lookup table opens; the notices are reported after it, so that
// anything OpenLookup adds is shown as well.
void TProjectDatabase::Attach(TFrmMainWickamNormal& main) {
    data_->setUserNameLong(main.Settings.UserNameLong);
    data_->OpenLookup();
    reportNotices();
    main_ = &main;
    // The session reads TakeProjects and saves the engine's options through lambdas, so it always
    // sees the settings as they are when it calls them.
    session_ = std::make_unique<TProjectSession>(
        *data_, TEngineSettingsRef::Of(main.PasPPrint1), dialogs_,
        [&main] { return main.Settings.TakeProjects; }, [&main] { main.PasPPrint1.SaveOptions(); });
    // The store asks for the current project at each call; its results go to reportMetrics().
    metrics_ = std::make_unique<TEngineMetricsStore>(
        *data_, [this] { return CurrentProjectID(); },
        [this](const TMetricsResult& result) { reportMetrics(result); });
    // The engine keeps only a raw pointer; Detach() clears it before the store is freed.
    main.PasPPrint1.Metrics = metrics_.get();
    // The projects window gets the engine's current project file, or an empty string when the
    // engine has no project host, and a way to load a source file into the main window.
    projects_ = new TFrmDBProjects(
        ToolWindowOwner(), *data_, *session_,
        {[&main] {
             return main.PasPPrint1.ProjectHost ? main.PasPPrint1.ProjectHost->CurrentProjectFile()
                                                : std::string();
         },
         [&main](const std::string& file) { main.LoadSourceFile(file); }});
    // The bug window's caption names the project, so it is refreshed on every change; no bug
    // window is made just for this.
    session_->ProjectChanged = [this] {
        if (bugs_) bugs_->UpdateCaption();
    };
    // Every project the project manager opens ends the current one and
    // becomes current, or is offered to the database when it has no row yet.
    if (TFrmProject* manager = main.ProjectManagerWindow())
        QObject::connect(manager, &TFrmProject::projectOpened, projects_,
                         [this](const QString& projectFile) {
                             // The current project is closed before the new file is checked, so at
                             // most one project is open at a time.
                             session_->CloseProject();
                             session_->CheckForProject(projectFile.toStdString());
                         });
    // From here on the main window's bug commands call this object; Detach() takes that back.
    main.SetBugTracker(this);
    TTableUsageHost tableHost;
    // Read at call time, so a SetSourceTarget() after Attach() still takes effect.
    tableHost.Source = [this] { return sourceTarget_; };
    tableHost.OpenDocument = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    // An empty table-usage report is announced with the window's title as its text.
    tableHost.ShowReport = [this](const std::vector<TTableUsageRow>& rows) {
        showReport(TableUsageReport(rows, projectManagerFile(), ReportLanguage()), tableUsage_,
                   tableUsage_->windowTitle());
    };
    tableUsage_ = new TFrmDBAnalysis(ToolWindowOwner(), std::move(tableHost));
    main.SetTableUsageWindow(tableUsage_);
    connectMenu(main);
    // The server's tray runs the main window's own command, so that it is
    // enabled and disabled with it.
    if (TFrmMonitorBrindlewick* monitor = FrmMonitorBrindlewick())
        monitor->setBugReportCommand([&main] { main.Menu.item("BugReport1")->trigger(); });
}

// Every step checks for null, so a second call, such as the destructor's after an explicit
// Detach(), changes nothing. The monitor command goes first because its lambda holds the main
// window.
void TProjectDatabase::Detach() {
    if (TFrmMonitorBrindlewick* monitor = FrmMonitorBrindlewick()) monitor->setBugReportCommand({});
    if (main_) {
        main_->SetBugTracker(nullptr);
        main_->SetTableUsageWindow(nullptr);
    }
    delete tableUsage_;
    tableUsage_ = nullptr;
    // Cleared before the bug window is deleted, so a later project change cannot call into the
    // deleted window.
    if (session_) session_->ProjectChanged = nullptr;
    delete bugs_;
    bugs_ = nullptr;
    delete functions_;
    functions_ = nullptr;
    delete projects_;
    projects_ = nullptr;
    // Cleared only while the engine still points to this store, so a store set on the engine by
    // other code is left in place.
    if (main_ && main_->PasPPrint1.Metrics == metrics_.get()) main_->PasPPrint1.Metrics = nullptr;
    main_ = nullptr;
    metrics_.reset();
    // The session goes last, because the windows deleted above were built on a reference to it.
    session_.reset();
}

// A row without an "ID" counts as -1; since the set drops duplicates, any number of such rows give
// a single -1.
std::set<std::int32_t> TProjectDatabase::ProjectIds() {
    std::set<std::int32_t> ids;
    for (const TRecord& row : data_->Projects())
        ids.insert(static_cast<std::int32_t>(row.integer("ID").value_or(-1)));
    return ids;
}

void TProjectDatabase::DropProject(std::int32_t id) {
    // The lookup table is opened only by Attach(), so nothing is dropped before the first
    // Attach(). After Detach() the session is gone and the row is deleted without closing
    // anything.
    if (!data_->lookupOpen()) return;
    if (session_ && CurrentProjectID() == id) session_->CloseProject();
    data_->DeleteProject(id);
    if (projects_) projects_->Reload();
}

// -1 while detached, because no session exists then.
std::int32_t TProjectDatabase::CurrentProjectID() const {
    return session_ ? session_->CurrentProjectID() : -1;
}

void TProjectDatabase::CloseProject() {
    if (session_) session_->CloseProject();
}

// Made once and then reused, and only while a session exists. After Detach() has deleted it, this
// returns null until the next Attach().
TFrmDBFuncs* TProjectDatabase::FrmDBFuncs() {
    if (!functions_ && session_)
        functions_ =
            new TFrmDBFuncs(ToolWindowOwner(), *data_, [this] { return CurrentProjectID(); });
    return functions_;
}

// Needs both the session and the main window, so it returns null while detached.
TFrmDBBugs* TProjectDatabase::FrmDBBugs() {
    if (!bugs_ && session_ && main_) {
        TFrmMainWickamNormal& main = *main_;
        TBugWindowHost host;
        host.CurrentProjectID = [this] { return CurrentProjectID(); };
        // A project left out of the database is still named by its file.
        host.CurrentProjectName = [this] {
            // The database's "Project" name comes first; otherwise the manager's file name is
            // used, e.g. "/work/demo.dpr" gives "demo.dpr"; without a file, the "@noname" text.
            const auto row = data_->FindProject(CurrentProjectID());
            if (row) return QString::fromStdString(row->textOr("Project"));
            const std::string file = projectManagerFile();
            return QString::fromStdString(file.empty()
                                              ? DMStrings().GetText("@noname").toStdString()
                                              : std::filesystem::path(file).filename().string());
        };
        // Read each time it is called, so the bug window sees the project manager's units as they
        // are at that moment.
        host.UnitCaptions = [&main] {
            QStringList captions;
            if (TFrmProject* manager = main.ProjectManagerWindow())
                for (const TProjectRow& row : manager->Manager.Rows)
                    captions << QString::fromStdString(row.Caption);
            return captions;
        };
        host.OpenDocument = [](const QString& path) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        };
        host.ShowBugReport = [this] { ShowBugReport(false); };
        // The bug filter is kept in the data folder.
        host.FilterFile = QDir(dataDir_).filePath("bugfilt.txt");
        bugs_ = new TFrmDBBugs(ToolWindowOwner(), *data_, std::move(host));
    }
    return bugs_;
}

void TProjectDatabase::ShowBugList() {
    if (TFrmDBBugs* window = FrmDBBugs()) showWindow(window);
}

// Dereferences main_, so it may only run while attached; empty when the engine has no project
// host.
std::string TProjectDatabase::projectManagerFile() const {
    const TPasPPrint& engine = main_->PasPPrint1;
    return engine.ProjectHost ? engine.ProjectHost->CurrentProjectFile() : std::string();
}

void TProjectDatabase::showReport(const TReport& report, QWidget* parent,
                                  const QString& emptyText) {
    // A set ShowReport hook takes the place of the print preview.
    const TReportOutcome outcome =
        ShowReport ? ShowReport(report, parent) : PreviewReport(report, parent);
    // For an empty report the preview is not left blank: an information box titled with the
    // report's title shows emptyText instead.
    if (outcome == TReportOutcome::Empty) Dialogs().information(parent, report.Title, emptyText);
}

void TProjectDatabase::ShowBugReport(bool details) {
    TFrmDBBugs* window = FrmDBBugs();
    if (!window) return;
    // The caption is refreshed first so the window names the current project. The report then
    // takes the rows the bug list holds at this moment.
    window->UpdateCaption();
    std::vector<TRecord> rows;
    for (const TKeyedRecord& row : window->Editor().List().Rows())
        rows.push_back(row.Row);
    const TReportLanguage language = ReportLanguage();
    showReport(BugReport(rows, projectManagerFile(), details, language), window,
               window->windowTitle());
}

// Each unit of the project manager becomes one report entry, with its caption and module file.
void TProjectDatabase::ShowProjectDetails() {
    if (!main_) return;
    std::vector<TDetailsUnit> units;
    if (TFrmProject* manager = main_->ProjectManagerWindow())
        for (const TProjectRow& row : manager->Manager.Rows)
            units.push_back({QString::fromStdString(row.Caption), row.Module.ModuleFile});
    const TReportLanguage language = ReportLanguage();
    // The message comes before the preview, never from inside its painting.
    const bool headerMissing = std::any_of(units.begin(), units.end(), [](const auto& unit) {
        // Only a summary that exists but has no lines counts as a missing header; a file without a
        // summary at all does not.
        const auto lines = RoutineSummaryLines(unit.File);
        return lines && lines->empty();
    });
    if (headerMissing) {
        // The QObject gives TFormTexts an owner for the "TRProjectDetails" texts during this one
        // message.
        QObject holder;
        const TFormTexts messages(&holder, "TRProjectDetails");
        Dialogs().information(main_, messages.GetText("@doccap"), messages.GetText("@docunits"));
    }
    const TReport report = ProjectDetailsReport(units, projectManagerFile(), {}, language);
    QWidget* parent = main_;
    showReport(report, parent, report.Title);
}

void TProjectDatabase::ShowProjectsOverview() {
    if (!main_) return;
    const TFrmProject* manager = main_->ProjectManagerWindow();
    // Without a project manager the list stays empty, and showReport() then shows the report's
    // title as the empty message.
    const std::vector<TRecord> units =
        manager ? manager->Manager.MetricsCache.Statistics().ContainedRows()
                : std::vector<TRecord>();
    const TReportLanguage language = ReportLanguage();
    const TReport report = ProjectsOverviewReport(units, projectManagerFile(), language);
    showReport(report, main_, report.Title);
}

TBugMailHost TProjectDatabase::BugMailHost() const {
    // Dereferences main_, so the host may only be built while attached, and its lambdas keep a
    // reference to the main window.
    TFrmMainWickamNormal& main = *main_;
    const TMailSettings mail = ReadMailSettings(TQSettingsStore());
    TBugMailHost host;
    host.Server = mail.Server;
    host.Recipient = mail.Recipient;
    QFile gitConfig(QDir::home().filePath(".gitconfig"));
    // A sender stored in the mail settings wins. Otherwise the proposal is built from the EMAIL
    // variable and the text of the user's .gitconfig, or from an empty string if that file cannot
    // be read.
    host.SenderProposal = mail.Sender.value_or(ProposeSender(
        std::getenv("EMAIL"),
        gitConfig.open(QIODevice::ReadOnly) ? gitConfig.readAll().toStdString() : ""));
    // The viewer's open files, plus the engine's file if it is not already among them; e.g.
    // {a.pas} with engine file b.pas gives {a.pas, b.pas}.
    host.OpenFiles = [&main] {
        std::vector<std::string> files;
        if (const ISourceViewer* viewer = main.SourceViewerPort()) files = viewer->OpenFileNames();
        const std::string current = main.PasPPrint1.FileName();
        if (!current.empty() && std::find(files.begin(), files.end(), current) == files.end())
            files.push_back(current);
        return files;
    };
    // Collected when the mail asks for it, so the dump shows the program's state at that moment,
    // not when the host was made.
    host.StatusLines = [this, &main] {
        TStatusInputs inputs;
        inputs.CommandLine = QCoreApplication::arguments().join(' ').toStdString();
        inputs.CgiMode = CgiMode;
        inputs.ServerMode = serverMode_;
        inputs.ProjectFile = projectManagerFile();
        inputs.Engine = &main.PasPPrint1.Options;
        inputs.ActiveFile = main.PasPPrint1.FileName();
        inputs.InstrumentAction = main.PasPPrint1.InstrumentAction;
        inputs.UserNameLong = main.Settings.UserNameLong;
        inputs.LoginName = qEnvironmentVariable("USER").toStdString();
        inputs.ShowComp = main.Settings.ShowComp;
        inputs.ZipDFM = main.Settings.ZipDFM;
        inputs.TakeProjects = main.Settings.TakeProjects;
        inputs.ScanImpl = main.Settings.ScanImpl;
        inputs.ProfilerRes = main.Settings.ProfilerRes;
        TFrmCallGraph* graphWindow = FrmCallGraphIfExists();
        // Without a call-graph window the box count is 0 and the window is reported as absent.
        inputs.CallGraphState =
            DumpCallGraphState(main.CallGraph, graphWindow != nullptr,
                               graphWindow ? graphWindow->Model().Boxes().size() : 0);
        if (const TFrmProject* manager = main.ProjectManagerWindow())
            manager->Manager.AppendProjectInfo(inputs.ProjectInfo);
        return StatusDump(inputs);
    };
    host.ErrorLines = [] {
        std::vector<std::string> lines;
        for (int i = 0; i < FrmErrors()->LBErrors->count(); ++i)
            lines.push_back(FrmErrors()->LBErrors->item(i)->text().toStdString());
        return lines;
    };
    // nullopt tells "no monitor" apart from a monitor whose log is empty.
    host.MonitorLines = []() -> std::optional<std::vector<std::string>> {
        const TFrmMonitorBrindlewick* monitor = FrmMonitorBrindlewick();
        if (!monitor) return std::nullopt;
        std::vector<std::string> lines;
        for (int i = 0; i < monitor->LBActivity->count(); ++i)
            lines.push_back(monitor->LBActivity->item(i)->text().toStdString());
        return lines;
    };
    host.GrabScreen = GrabDesktop;
    return host;
}

void TProjectDatabase::MailBugReport() {
    if (!main_) return;
    // Modal: this call returns only when the mail dialog closes.
    TFrmBugMail dialog(main_, BugMailHost());
    dialog.exec();
}

void TProjectDatabase::MailBugReportWithoutSender() {
    if (!main_) return;
    // Outside CGI mode this is the ordinary dialog.
    if (!CgiMode) return MailBugReport();
    TFrmBugMail mail(main_, BugMailHost());
    // In CGI mode the mail is sent at once, without showing the window.
    mail.BtnSendClick();
    // The window never shows: its status line goes where the server's
    // operator looks.
    const QString outcome = "Bug report: " + mail.StatusText();
    if (TFrmMonitorBrindlewick* monitor = FrmMonitorBrindlewick())
        monitor->MonitorLog(outcome);
    else
        main_->statusBar()->showMessage(outcome);
}

// Each time the dialog reports a change, an open bug window reloads its lookup values.
void TProjectDatabase::EditLookupValues() {
    TFrmLookups dialog(main_, *data_, CurrentProjectID(), [this] {
        if (bugs_) bugs_->ReadLookups();
    });
    dialog.exec();
}

void TProjectDatabase::connectMenu(TFrmMainWickamNormal& main) {
    // Each command is enabled and connected with the main window as the connection's context, so
    // the connection ends when that window is destroyed. UpdateSubmenus() runs after all items are
    // enabled.
    const auto connectItem = [&main](const char* name, auto handler) {
        QAction* action = main.Menu.item(name);
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, &main, handler);
    };
    connectItem("ProjectsOverview1", [this] {
        // projects_ is null after Detach() while the connection stays, so the handler checks it.
        if (projects_) showWindow(projects_);
    });
    connectItem("FunctionsOverview1", [this] {
        if (TFrmDBFuncs* window = FrmDBFuncs()) showWindow(window);
    });
    main.Menu.UpdateSubmenus();
}

// noticesReported_ counts the notices already handled, so each call reports only the ones added
// since the last call. The constructor in server mode skips this, so those notices are reported at
// Attach().
void TProjectDatabase::reportNotices() {
    const auto& notices = data_->notices();
    // In server mode a notice is written to the monitor's log when the monitor exists; otherwise
    // the user sees an error box with no parent.
    for (; noticesReported_ < notices.size(); ++noticesReported_) {
        const QString notice = QString::fromStdString(notices[noticesReported_]);
        if (serverMode_) {
            if (TFrmMonitorBrindlewick* monitor = FrmMonitorBrindlewick())
                monitor->MonitorLog(notice);
        } else {
            Dialogs().information(nullptr, DMStrings().GetText("@error"), notice);
        }
    }
}

// Each problem goes to the error list as one line; the routine window reloads only while it is
// visible.
void TProjectDatabase::reportMetrics(const TMetricsResult& result) {
    for (const std::string& problem : result.Problems)
        FrmErrors()->addLine(QString::fromStdString(problem));
    if (functions_ && functions_->isVisible()) functions_->Reload();
}
