// The profile and post-mortem tours from first page to last in the program:
// the real main window, project manager, engine and Free Pascal on a copy of
// the shipped demo; the source viewer and the result windows are fakes that
// record what they were asked, and a plain window plays the profile window.
// Finish gives back the settings the tour changed. Skipped without fpc.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "FakePorts.h"
#include "MainWindow.h"
#include "PascalScanner.h"
#include "ProjectWindow.h"
#include "Screenshots.h"
#include "ScriptedDialogs.h"
#include "Tours.h"
#include "TutorHost.h"
#include "TutorWindow.h"

namespace fs = std::filesystem;

namespace {

// Four parent_path steps climb from TourTest.cpp through integration, tests and shell to the
// folder that holds resources/demo.
const fs::path kDemo = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
                       "resources" / "demo";

class TourTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tours compile the demo with Free Pascal, so without fpc on the path there is nothing
        // to run.
        if (QStandardPaths::findExecutable("fpc").isEmpty())
            GTEST_SKIP() << "Free Pascal (fpc) is not installed";
        // The variables point the tours at the demo and keep the data they write inside the
        // temporary folder.
        qputenv("WK_DEMO_DIR", QByteArray::fromStdString(kDemo.string()));
        qputenv("WK_DATA_DIR", temp.path().toUtf8());
        // ResultsDir is global state; it is saved before InitScannerGlobals and put back in
        // TearDown so later tests see the earlier value.
        savedResultsDir = ResultsDir;
        InitScannerGlobals(temp.path().toStdString());
        main = std::make_unique<TFrmMainWickamNormal>();
        // project and host keep references to *main, so main is created first; the source-file
        // callback loads through main as well.
        project = new TFrmProject(main.get(), main->PasPPrint1,
                                  [this](const std::string& f) { main->LoadSourceFile(f); });
        main->AttachProjectManager(project);
        main->SetSourceViewer(&viewer);
        main->SetResultWindows(&results);
        main->Settings.CompilerPath = "fpc";
        main->PasPPrint1.Options.OverwritePAS = true;
        host = std::make_unique<TMainTutorHost>(*main, *project);
        tours = [this](int tour) { return MakeTour(tour, *host); };
        // Captured before any tour runs, as the baseline that finish() and the mid-tour test
        // compare against.
        before = TTourSettings::Capture(main->PasPPrint1, main->Settings);
    }
    void TearDown() override {
        // Resetting main first tears the windows down before the global and the environment are
        // restored.
        main.reset();
        ResultsDir = savedResultsDir;
        qunsetenv("WK_DEMO_DIR");
        qunsetenv("WK_DATA_DIR");
    }

    // Shows tour `tour` and goes to its last page; every page must succeed.
    TFrmTutor* runToTheEnd(int tour) {
        // ShowTutorial creates the tutor window as a descendant of main, which is how findChild
        // retrieves it below.
        EXPECT_TRUE(TFrmTutor::ShowTutorial(tour, tours, &main->TourSettings, main.get()));
        auto* window = main->findChild<TFrmTutor*>();
        if (!window) return nullptr;
        // The loop ends once Next is disabled on the last page. Each click runs one page, and a
        // failed page shows as text beginning with "Error:".
        while (window->BtnNext->isEnabled()) {
            window->BtnNextClick();
            EXPECT_FALSE(window->Text->toPlainText().startsWith("Error:"))
                << "page " << window->Navigation.Page << ": "
                << window->Text->toPlainText().toStdString();
        }
        // Page counts from zero, so a tour of Pages pages ends on Pages - 1.
        EXPECT_EQ(window->Navigation.Page, window->Navigation.Pages - 1);

        return window;
    }
    void finish(TFrmTutor* window) {
        window->BtnFinish->click();
        // Finish must give back exactly the captured settings, compared through TTourSettings
        // equality.
        EXPECT_EQ(TTourSettings::Capture(main->PasPPrint1, main->Settings), before);
    }

    QTemporaryDir temp;
    std::string savedResultsDir;
    // Records the dialogs a tour raises, so no page waits on a user.
    TScriptedDialogs dialogs;
    TFakeSourceViewer viewer;
    TFakeResultWindows results;
    // Held in a unique_ptr so the mid-tour test can destroy it early and build a second main
    // window.
    std::unique_ptr<TFrmMainWickamNormal> main;
    TFrmProject* project = nullptr;
    std::unique_ptr<TMainTutorHost> host;
    TFrmTutor::TTourFactory tours;
    TTourSettings before;
};

}  // namespace

TEST_F(TourTest, TheProfileTourInstrumentsTwelveBranchesRunsAndImports) {
    QWidget profileWindow;
    profileWindow.setObjectName("TFrmProfile");
    // The fake import shows the plain window named TFrmProfile, which the tour can find and size;
    // the test later expects a width of 400.
    results.OnImport = [&](const QString&) { profileWindow.show(); };
    TFrmTutor* window = runToTheEnd(1);
    ASSERT_NE(window, nullptr);
    const TProjectRow& row = project->Manager.Rows.at(1);
    // Row 1 is the demo unit the tour instruments. LastBranch - FirstBranch + 1 counts its
    // branches; for example, 1 to 12 gives 12.
    EXPECT_EQ(row.Module.LastBranch - row.Module.FirstBranch + 1, 12) << row.BranchesText();
    EXPECT_EQ(results.ImportedFrom.size(), 1);
    EXPECT_EQ(profileWindow.width(), 400);
    finish(window);
}

TEST_F(TourTest, ThePostMortemTourShowsLine79AndTheWrittenHistory) {
    TFrmTutor* window = runToTheEnd(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(viewer.SelectedLine, 79);
    const std::string unit = project->Manager.Rows.at(1).Module.ModuleFile;
    EXPECT_TRUE(viewer.Tabs.contains(QString::fromStdString(unit)));
    std::ifstream lines(unit);
    std::string line;
    for (int number = 1; number <= 79 && std::getline(lines, line); ++number) {
    }
    EXPECT_NE(line.find("_wkpm_"), std::string::npos) << "line 79: " << line;
    ASSERT_FALSE(viewer.Tabs.isEmpty());
    // The history file is expected as the last tab opened.
    const QString history = viewer.Tabs.last();
    EXPECT_TRUE(history.endsWith("FHistory.log")) << history.toStdString();
    std::ifstream in(history.toStdString());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("enter Grade(87)"), std::string::npos) << text.str();
    EXPECT_TRUE(results.ImportedFrom.isEmpty()) << "a post-mortem run imports no profile";
    SaveShot(*window, "tour-postmortem-end");
    finish(window);
}

TEST_F(TourTest, EndingTheProgramMidTourGivesTheSettingsBackBeforeTheyAreWritten) {
    // One Next click runs the tour's set-up, which changes OverwritePAS before the tour is
    // finished.
    ASSERT_TRUE(TFrmTutor::ShowTutorial(2, tours, &main->TourSettings, main.get()));
    main->findChild<TFrmTutor*>()->BtnNextClick();
    EXPECT_FALSE(main->PasPPrint1.Options.OverwritePAS) << "the tour's set-up is live";
    // Destroying the main window mid-tour must restore the captured settings before they are
    // stored, so a newly built window reads back the original OverwritePAS.
    main.reset();
    TFrmMainWickamNormal restarted;
    EXPECT_EQ(TTourSettings::Capture(restarted.PasPPrint1, restarted.Settings).OverwritePAS,
              before.OverwritePAS);
}
