#pragma once
// The project database inside the running program: the data module
// `TWK_Data`, the current project (TProjectSession) on the main window's
// engine, the engine's metrics store and the two windows.
//
// Caller protocol (Startup): make it after the message catalogue and before
// the windows (it opens the projects, bugs and routine tables in `dataDir`);
// Attach() once the main window exists (the user's name is known then: it
// opens the lookup table, puts the session and the metrics store on the main
// window's engine, makes the projects window hidden and enables the menu's
// two overview commands); Detach() before the main window goes. What the
// tables report (a file set aside, a backup that failed) reaches the user
// through the dialog service, in server mode through the monitor's log (a box
// would stop the hidden server). Routines that could not be stored go to the
// error list.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include <QMetaObject>
#include <QString>

#include "database/DataTexts.h"
#include "reports/ReportOutput.h"
#include "ui/database/BugMailWindow.h"
#include "ui/database/DataTextsLanguage.h"
#include "ui/runs/ProjectDialogs.h"
#include "ui/shell/MainWindowPorts.h"

class TEngineMetricsStore;
class IRoutineSourceTarget;
class TFrmDBAnalysis;
class TFrmDBBugs;
class TFrmDBFuncs;
class TFrmDBProjects;
class TFrmMainWickamNormal;
class TProjectSession;
class TWK_Data;
struct TMetricsResult;

class TProjectDatabase : public IBugTracker {
  public:
    // `serverMode`: no backups, notices to the monitor. Throws when the tables
    // cannot be opened at all.
    TProjectDatabase(const QString& dataDir, bool serverMode);
    ~TProjectDatabase() override;
    TProjectDatabase(const TProjectDatabase&) = delete;
    TProjectDatabase& operator=(const TProjectDatabase&) = delete;

    void Attach(TFrmMainWickamNormal& main);
    void Detach();

    TWK_Data& Data() { return *data_; }
    // Valid between Attach() and Detach().
    TProjectSession& Session() { return *session_; }
    std::int32_t CurrentProjectID() const;
    // Ends the current project (Close All); nothing while detached.
    void CloseProject();
    // The numbers of the projects' rows.
    std::set<std::int32_t> ProjectIds();
    // Drops the row `id` with its routines, bugs and lookup values, without a
    // question: for a row the program added itself (a tour's demo). The
    // current project is ended first when it is that row. Also after
    // Detach() (the program ends during a tour); nothing before the first
    // Attach().
    void DropProject(std::int32_t id);

    TFrmDBProjects* FrmDBProjects() const { return projects_; }
    // The routine-metrics window, made on first use.
    TFrmDBFuncs* FrmDBFuncs();
    // The bug tracker, made on first use; nullptr while detached.
    TFrmDBBugs* FrmDBBugs();

    void ShowBugList() override;
    // The lookup editor, modal.
    void EditLookupValues() override;
    void ShowBugReport(bool details) override;
    void ShowProjectDetails() override;
    void ShowProjectsOverview() override;
    void MailBugReport() override;
    void MailBugReportWithoutSender() override;
    // What the bug mail reports of the running program: the source viewer's
    // open files and the engine's file, the status dump with the call
    // graph's counters and the project summary, the error list, the screen.
    // Valid between Attach() and Detach().
    TBugMailHost BugMailHost() const;
    // The table-usage list window, made at Attach().
    TFrmDBAnalysis* FrmDBAnalysis() const { return tableUsage_; }
    // The source viewer that the table-usage jump opens files in (not owned).
    void SetSourceTarget(IRoutineSourceTarget* target) { sourceTarget_ = target; }
    // Where the reports go: the print preview (tests look at them instead).
    std::function<TReportOutcome(const TReport&, QWidget*)> ShowReport;

  private:
    // Rows written after a language switch take the new language's texts.
    QMetaObject::Connection languageConnection_;
    void reportNotices();
    void reportMetrics(const TMetricsResult& result);
    void connectMenu(TFrmMainWickamNormal& main);
    // Shows `report`; an empty one is only reported with `emptyText`.
    void showReport(const TReport& report, QWidget* parent, const QString& emptyText);
    std::string projectManagerFile() const;

    bool serverMode_;
    QString dataDir_;
    std::unique_ptr<TWK_Data> data_;
    std::size_t noticesReported_ = 0;
    TProjectDialogs dialogs_;
    std::unique_ptr<TProjectSession> session_;
    std::unique_ptr<TEngineMetricsStore> metrics_;
    TFrmMainWickamNormal* main_ = nullptr;
    TFrmDBProjects* projects_ = nullptr;
    TFrmDBFuncs* functions_ = nullptr;
    TFrmDBBugs* bugs_ = nullptr;
    TFrmDBAnalysis* tableUsage_ = nullptr;
    IRoutineSourceTarget* sourceTarget_ = nullptr;
};

// The program's project database; nullptr when it could not be opened.
TProjectDatabase* ProjectDatabase();
