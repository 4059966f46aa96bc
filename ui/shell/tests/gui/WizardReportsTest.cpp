// The assistant's general-reports job in the program's own main window and
// project manager, whose Reports commands go to fakes of the views and the
// bug tracker: the project is opened and formatted, the project manager
// hidden, the main window moved to the screen's corner, then the three
// reports follow one another for the assistant's project, and the assistant
// closes. Without the report windows the job still ends, with a note.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/WizardDialog.h"
#include "ui/shell/WizardHost.h"
#include "ui/shell/tests/support/ProfProjectFixture.h"

namespace {

// The report windows of the views and the database, recording each report
// asked for with what the main window and the project manager show then.
class TRecordingReports : public IViewWindows, public IBugTracker {
  public:
    TRecordingReports(const TFrmMainWickamNormal& main, const TFrmProject& project)
        : main_(main), project_(project) {}

    void ShowUmlChart(const QString&, const QString&) override {}
    void ShowUnitsReport(const QString& projectFile, bool withImplementation) override {
        record("uses diagram " + projectFile.toStdString() +
               (withImplementation ? " with implementation" : ""));
    }
    void ShowScopeReport(const QString&, const std::vector<std::string>&) override {}
    void CloseViews() override {}

    void ShowBugList() override {}
    void EditLookupValues() override {}
    void ShowBugReport(bool details) override { record(details ? "bug details" : "bug overview"); }
    void ShowProjectDetails() override { record("project details"); }
    void ShowProjectsOverview() override { record("projects overview"); }
    void MailBugReport() override {}
    void MailBugReportWithoutSender() override {}

    std::vector<std::string> Calls;
    // Per report: whether the project manager was hidden, the main window
    // at the screen's corner, and every unit measured.
    std::vector<bool> Prepared;

  private:
    void record(const std::string& call) {
        Calls.push_back(call);
        const QPoint corner = QApplication::primaryScreen()->availableGeometry().topLeft();
        bool measured = project_.ListView1->rowCount() > 0;
        for (int row = 0; row < project_.ListView1->rowCount(); ++row) {
            const QTableWidgetItem* lines = project_.ListView1->item(row, 5);
            measured = measured && lines && !lines->text().isEmpty();
        }
        Prepared.push_back(!project_.isVisible() && main_.pos() == corner && measured);
    }

    const TFrmMainWickamNormal& main_;
    const TFrmProject& project_;
};

class WizardReportsTest : public ::testing::Test {
  protected:
    WizardReportsTest() {
        for (const char* name : kProfProjectFiles)
            QFile::copy(ProfProjectFile(name), path(name));
        main.PasPPrint1.Options.OverwritePAS = true;
        main.AttachProjectManager(project);
        main.UpdateRecentFiles(dpr.toStdString());
        main.move(120, 90);
        project->show();
    }

    QString path(const char* name) const { return QDir(folder.path()).filePath(name); }
    // Chooses the general reports for the recent project and finishes.
    void runReportsJob() {
        TMainWizardHost host(main, *project);
        TFrmWizard wizard(&main, host);
        host.Wizard = &wizard;
        wizard.NextBtn->click();
        wizard.NextBtn->click();
        wizard.LBFunctions->setCurrentRow(static_cast<int>(TWizardFunction::Reports));
        wizard.NextBtn->click();
        ASSERT_EQ(wizard.Wizard.CurrentPage, 8);
        wizard.NextBtn->click();
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        EXPECT_FALSE(wizard.isVisible());
    }

    TFreshSettings settings;
    QTemporaryDir folder;
    const QString dpr = path("ProfProject.dpr");
    TScriptedDialogs dialogs;
    TFrmMainWickamNormal main;
    TFrmProject* project = new TFrmProject(&main, main.PasPPrint1, {});
};

TEST_F(WizardReportsTest, FormatsTheProjectThenShowsTheThreeReportsInOrder) {
    TRecordingReports reports(main, *project);
    main.SetViewWindows(&reports);
    main.SetBugTracker(&reports);
    for (const bool withImplementation : {false, true}) {
        SCOPED_TRACE(withImplementation);
        main.Settings.ScanImpl = withImplementation;
        reports.Calls.clear();
        reports.Prepared.clear();
        project->show();
        runReportsJob();
        const std::string diagram = "uses diagram " + dpr.toStdString() +
                                    (withImplementation ? " with implementation" : "");
        EXPECT_EQ(reports.Calls,
                  (std::vector<std::string>{diagram, "projects overview", "bug details"}));
        EXPECT_EQ(reports.Prepared, std::vector<bool>(3, true));
    }
    main.SetViewWindows(nullptr);
    main.SetBugTracker(nullptr);
}

TEST_F(WizardReportsTest, WithoutTheReportWindowsTheJobEndsWithANote) {
    runReportsJob();
    EXPECT_EQ(main.statusBar()->currentMessage(), "The general reports are not available yet.");
    EXPECT_FALSE(project->isVisible());
    EXPECT_EQ(project->ListView1->rowCount(), 2) << "the project was opened all the same";
}

}  // namespace
