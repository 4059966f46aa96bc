// The four tours from first page to last in the program: the real main
// window, project manager, engine, call-graph window, code-pattern editor and
// Free Pascal on a copy of the shipped demo; the source viewer, the result
// windows and the scope-check window are fakes that record what they were
// asked, and plain windows play the profile and scope-check windows; the
// project database is the program's own on a private data folder. Finish,
// and ending the program during a tour, give back the settings the tour
// changed; Finish also the user's project, windows and their placement, open
// source files, File > Reopen and the database's rows. The tours that compile
// are skipped without fpc.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>

#include "database/WK_Data.h"
#include "engine/scanner/CompilerSymbols.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/ScopedResultsFolder.h"
#include "platform/QSettingsStore.h"
#include "shell/core/OutputFolders.h"
#include "shell/core/Tours.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/PatternEditor.h"
#include "ui/shell/ProjectDatabase.h"
#include "ui/shell/TutorHost.h"
#include "ui/shell/TutorWindow.h"
#include "ui/shell/tests/support/FakePorts.h"
#include "ui/shell/tests/support/ProfProjectFixture.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"
#include "ui/views/CallGraphWindow.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDemo = fs::path(WK_SOURCE_ROOT) / "resources" / "demo";

bool FpcInstalled() {
    return !QStandardPaths::findExecutable("fpc").isEmpty();
}

// Plays the scope-check window: shows the lines it is given in a plain
// window and records the entries whose source the tour asked for.
class TScopeWindowStandIn : public IScopeCheckWindow, public ITourScopeWindow {
  public:
    TScopeWindowStandIn() { SetTourScopeWindow(this); }
    ~TScopeWindowStandIn() override { SetTourScopeWindow(nullptr); }
    void ShowResults(const std::vector<std::string>& lines) override {
        Lines = lines;
        Shown.show();
    }
    void HideResults() override { Shown.hide(); }
    QWidget* Window() override { return Shown.isVisible() ? &Shown : nullptr; }
    void ShowSourceOf(int entry) override { SourceOf.push_back(entry); }

    QWidget Shown;
    std::vector<std::string> Lines;
    std::vector<int> SourceOf;
};

class TourTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qputenv("WK_DEMO_DIR", QByteArray::fromStdString(kDemo.string()));
        qputenv("WK_DATA_DIR", temp.path().toUtf8());
        resultsFolder.emplace(temp.path().toStdString());
        database = std::make_unique<TProjectDatabase>(temp.filePath("database"), false);
        start();
        openUserProject();
        before = TTourSettings::Capture(main->PasPPrint1, main->Settings);
    }
    void TearDown() override {
        stop();
        database.reset();
        SetToolWindowOwner(nullptr);
        resultsFolder.reset();
        qunsetenv("WK_DEMO_DIR");
        qunsetenv("WK_DATA_DIR");
    }

    // A main window with its project manager, as the program starts it.
    void start() {
        main = std::make_unique<TFrmMainWickamNormal>();
        SetToolWindowOwner(main.get());
        project = ProjectWindowFor(*main);
        main->AttachProjectManager(project);
        main->SetSourceViewer(&viewer);
        main->SetResultWindows(&results);
        main->SetScopeCheckWindow(&scope);
        main->Settings.CompilerPath = "fpc";
        main->PasPPrint1.Options.OverwritePAS = true;
        host = std::make_unique<TMainTutorHost>(*main, *project);
        tours = [this](int tour) { return MakeTour(tour, *host); };
        // Opened projects go into the database without a question.
        main->Settings.TakeProjects = true;
        database->Attach(*main);
    }
    // The program ends: the database lets go of the main window first.
    void stop() {
        database->Detach();
        main.reset();
        SetToolWindowOwner(nullptr);
    }
    // The project files of the database's rows.
    std::vector<std::string> ProjectRows() const {
        std::vector<std::string> files;
        for (const TRecord& row : database->Data().Projects())
            files.push_back(row.textOr("ProjectFile"));
        return files;
    }

    // The user's own project is open, with folders of its own, before a tour;
    // the main window shows, as in the program.
    void openUserProject() {
        main->QWidget::show();
        const QDir folder(temp.filePath("user"));
        folder.mkpath(".");
        for (const char* name : kProfProjectFiles)
            QFile::copy(ProfProjectFile(name), folder.filePath(name));
        main->LoadSourceFile(folder.filePath("ProfProject.dpr").toStdString());
        ExeDir = folder.filePath("bin/").toStdString();
        DcuDir = folder.filePath("dcu/").toStdString();
        CompilerSyms = "USERSYMBOL";
        userProject = project->Manager.DprFile;
        ASSERT_FALSE(userProject.empty());
        // Two of the user's files open, the first active; the main window
        // where the user put it.
        main->LoadSourceFile(folder.filePath("Work.pas").toStdString());
        main->LoadSourceFile(folder.filePath("Workers.pas").toStdString());
        main->LoadSourceFile(folder.filePath("Work.pas").toStdString());
        tabsBefore = viewer.Tabs;
        activeBefore = viewer.Active;
        ASSERT_EQ(tabsBefore.size(), 2);
        main->setGeometry(QRect(QPoint(37, 29), QSize(640, 200)));
        placementBefore = main->geometry();
        recentBefore = main->RecentFiles().Captions();
        rowsBefore = ProjectRows();
        ASSERT_EQ(rowsBefore.size(), 1u) << "the user's project";
        shownBefore = ShownWindows();
    }
    // The names of the windows a user sees.
    static QStringList ShownWindows() {
        QStringList names;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowType() != Qt::Popup &&
                widget->windowType() != Qt::ToolTip && !qobject_cast<const TFrmTutor*>(widget))
                names << widget->objectName();
        names.sort();
        return names;
    }

    // Shows tour `tour` and goes to its last page; every page must succeed.
    // `afterPage` is called with each page number once the page is shown.
    TFrmTutor* runToTheEnd(int tour, const std::function<void(int)>& afterPage = {}) {
        EXPECT_TRUE(TFrmTutor::ShowTutorial(tour, tours, &main->TourSettings, main.get()));
        auto* window = main->findChild<TFrmTutor*>();
        if (!window) return nullptr;
        while (window->BtnNext->isEnabled()) {
            window->BtnNextClick();
            EXPECT_FALSE(window->Text->toPlainText().startsWith("Error:"))
                << "page " << window->Navigation.Page << ": "
                << window->Text->toPlainText().toStdString();
            if (afterPage) afterPage(window->Navigation.Page);
        }
        EXPECT_EQ(window->Navigation.Page, window->Navigation.Pages - 1);

        return window;
    }
    // Finish: the settings, the open project and the windows are as before.
    void finish(TFrmTutor* window) {
        window->BtnFinish->click();
        EXPECT_EQ(TTourSettings::Capture(main->PasPPrint1, main->Settings), before);
        EXPECT_EQ(project->Manager.DprFile, userProject) << "the user's project is open again";
        EXPECT_EQ(ShownWindows(), shownBefore) << "the tour's windows are closed";
        EXPECT_EQ(viewer.Tabs, tabsBefore) << "the user's source files are open again";
        EXPECT_EQ(viewer.Active, activeBefore);
        EXPECT_EQ(main->geometry(), placementBefore) << "the main window stands where it stood";
        EXPECT_EQ(main->RecentFiles().Captions(), recentBefore) << "File > Reopen as before";
        EXPECT_EQ(ProjectRows(), rowsBefore) << "no row of the tour's demo in the database";
    }

    // File > Reopen is the test's own, not what an earlier test stored.
    TFreshSettings settings;
    QTemporaryDir temp;
    std::optional<TScopedResultsFolder> resultsFolder;
    TScriptedDialogs dialogs;
    TFakeSourceViewer viewer;
    TFakeResultWindows results;
    TScopeWindowStandIn scope;
    std::unique_ptr<TFrmMainWickamNormal> main;
    TFrmProject* project = nullptr;
    std::unique_ptr<TMainTutorHost> host;
    TFrmTutor::TTourFactory tours;
    TTourSettings before;
    std::string userProject;
    QStringList shownBefore;
    std::unique_ptr<TProjectDatabase> database;
    QStringList tabsBefore;
    QString activeBefore;
    QRect placementBefore;
    std::vector<std::string> recentBefore;
    std::vector<std::string> rowsBefore;
};

}  // namespace

TEST_F(TourTest, TheProfileTourInstrumentsTwelveBranchesRunsAndImports) {
    if (!FpcInstalled()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    // The user's profile window has a stored place, which the tour changes.
    const QRect stored(100, 120, 420, 300);
    TFrmSize::WritePlacement(*std::make_unique<TQSettingsStore>("TFrmProfile"), stored);
    QWidget profileWindow;
    profileWindow.setObjectName("TFrmProfile");
    new TFrmSize(&profileWindow);
    results.OnImport = [&](const QString&) { profileWindow.show(); };
    TFrmTutor* window = runToTheEnd(1);
    ASSERT_NE(window, nullptr);
    const TProjectRow& row = project->Manager.Rows.at(1);
    EXPECT_EQ(row.Module.LastBranch - row.Module.FirstBranch + 1, 12) << row.BranchesText();
    EXPECT_EQ(results.ImportedFrom.size(), 1);
    EXPECT_EQ(profileWindow.frameGeometry().width(), 400)
        << "the tour places it 400 wide, frame included";
    finish(window);
    EXPECT_EQ(TFrmSize::ReadPlacement(TQSettingsStore("TFrmProfile"), QRect()), stored)
        << "the stored place from before the tour";
    profileWindow.show();
    EXPECT_EQ(profileWindow.geometry(), stored) << "shown again where the user had it";
}

TEST_F(TourTest, ThePostMortemTourShowsLine79AndTheWrittenHistory) {
    if (!FpcInstalled()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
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

TEST_F(TourTest, TheCallGraphTourOpensTheDamagedPatternAndShowsScanDirectory) {
    TFrmTutor* window = runToTheEnd(0);
    ASSERT_NE(window, nullptr);
    // Entry 4 of the check's lines belongs to the one damaged pattern, the
    // GetDC in Unit2.pas whose device context is never released.
    EXPECT_EQ(scope.SourceOf, std::vector<int>{4});
    ASSERT_GT(scope.Lines.size(), 4u);
    int header = 4;
    while (header >= 0 && scope.Lines[header].find("Incomplete Code Pattern") == std::string::npos)
        --header;
    ASSERT_GE(header, 0) << "no pattern header at or above entry 4";
    EXPECT_NE(scope.Lines[header].find("/Unit2.pas, lines "), std::string::npos)
        << scope.Lines[header];
    ASSERT_LT(header + 2, 4);
    EXPECT_NE(scope.Lines[header + 1].find("GetDC"), std::string::npos);
    EXPECT_NE(scope.Lines[header + 2].find("ReleaseDC"), std::string::npos);
    EXPECT_EQ(scope.Lines.back(), "--- 1 code patterns found; 1 were damaged ---");

    // The graph of TForm2.ScanDirectory, beside the source viewer.
    TFrmCallGraph* graph = FrmCallGraphIfExists();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    EXPECT_EQ(graph->CBClasses->currentText(), "TForm2");
    EXPECT_EQ(graph->CBFuncs->currentText(), "ScanDirectory");
    // The left half of the screen, unless the window cannot be that narrow.
    const QRect area = graph->screen()->availableGeometry();
    EXPECT_EQ(graph->x(), area.left());
    EXPECT_EQ(graph->width(), std::max(area.width() / 2, graph->minimumSizeHint().width()));
    ASSERT_GT(graph->TVCalled->topLevelItemCount(), 0);
    const QTreeWidgetItem* root = graph->TVCalled->topLevelItem(0);
    EXPECT_EQ(root->text(0), "TForm2.ScanDirectory");
    QStringList callees;
    for (int i = 0; i < root->childCount(); ++i)
        callees << root->child(i)->text(0);
    EXPECT_TRUE(callees.contains("TForm2.IsPascalFile", Qt::CaseInsensitive))
        << callees.join(", ").toStdString();
    SaveShot(*window, "tour-callgraph-end");
    finish(window);
}

TEST_F(TourTest, TheCodePatternTourListsTheAnomalyOnItsLastPage) {
    const std::vector<std::string> rules = main->Settings.AllRules;
    // The loop as the pattern asks for it: found, and complete.
    QStringList firstTest;
    TFrmTutor* window = runToTheEnd(3, [&](int page) {
        if (page != 5) return;
        const auto* editor = main->findChild<TFrmDefinePatterns*>();
        for (int row = 0; editor && row < editor->LBResults->count(); ++row)
            firstTest << editor->LBResults->item(row)->text();
    });
    EXPECT_TRUE(firstTest.contains("--- 1 code patterns found; 0 were damaged ---"))
        << firstTest.join("\n").toStdString();
    EXPECT_TRUE(firstTest.filter("Incomplete Code Pattern").isEmpty())
        << firstTest.join("\n").toStdString();
    ASSERT_NE(window, nullptr);
    auto* editor = main->findChild<TFrmDefinePatterns*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->pos(), QPoint(editor->screen()->availableGeometry().left() + 5,
                                    main->frameGeometry().bottom() + 1 + 5));
    EXPECT_EQ(editor->Pages->currentIndex(), 1) << "the results are the second page";
    QStringList lines;
    for (int row = 0; row < editor->LBResults->count(); ++row)
        lines << editor->LBResults->item(row)->text();
    const std::string shown = lines.join("\n").toStdString();
    // The changed loop starts at 1: the pattern's 0 is what is missing.
    EXPECT_TRUE(lines.contains("--- 1 code patterns found; 1 were damaged ---")) << shown;
    EXPECT_EQ(lines.filter("Incomplete Code Pattern").size(), 1) << shown;
    EXPECT_EQ(lines.filter(QRegularExpression("missing: +0$")).size(), 1) << shown;
    EXPECT_EQ(main->Settings.AllRules, rules) << "the tour's editor hands no rule back";
    SaveShot(*editor, "tour-patterns-editor");
    finish(window);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<TFrmDefinePatterns*>(), nullptr) << "the editor went with the tour";
}

// Finish half-way through each tour gives back what the tour changed: the
// settings, the user's project and the windows.
TEST_F(TourTest, FinishHalfWayGivesBackTheSettingsTheProjectAndTheWindows) {
    for (int tour = 0; tour < 4; ++tour) {
        SCOPED_TRACE("tour " + std::to_string(tour));
        if ((tour == 1 || tour == 2) && !FpcInstalled()) continue;
        ASSERT_TRUE(TFrmTutor::ShowTutorial(tour, tours, &main->TourSettings, main.get()));
        TFrmTutor* window = main->findChild<TFrmTutor*>();
        ASSERT_NE(window, nullptr);
        while (window->Navigation.Page < window->Navigation.Pages / 2)
            window->BtnNextClick();
        ASSERT_FALSE(window->Text->toPlainText().startsWith("Error:"))
            << window->Text->toPlainText().toStdString();
        EXPECT_NE(project->Manager.DprFile, userProject) << "the tour's set-up is live";
        finish(window);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ending the program during a tour, after its set-up: the settings read at
// the next start are those from before the tour, which differ from every
// tour's set-up.
TEST_F(TourTest, EndingTheProgramMidTourGivesTheSettingsBackBeforeTheyAreWritten) {
    TEngineOptions& options = main->PasPPrint1.Options;
    options.Header = options.FHeader = options.CommentBeginEnd = true;
    options.Keep_EmptyLines = 2;
    options.Format_Style = fs_c;
    options.BeginEnd_Style = be_add;
    main->Settings.IgnoreVCLSource = false;
    main->Settings.ShowComp = false;
    main->Settings.EnabledRules = {main->Settings.AllRules.front()};
    main->Settings.Anomalies = TAnomalies().set(4);
    main->HandScopeCheckSettingsToEngine();
    before = TTourSettings::Capture(main->PasPPrint1, main->Settings);
    struct TCase {
        int Tour;
        int Page;  // the page after whose actions the program ends
    };
    for (const TCase c : {TCase{0, 2}, TCase{1, 1}, TCase{2, 1}, TCase{3, 4}}) {
        SCOPED_TRACE("tour " + std::to_string(c.Tour));
        if (!main) start();
        ASSERT_TRUE(TFrmTutor::ShowTutorial(c.Tour, tours, &main->TourSettings, main.get()));
        TFrmTutor* window = main->findChild<TFrmTutor*>();
        while (window->Navigation.Page < c.Page)
            window->BtnNextClick();
        ASSERT_FALSE(window->Text->toPlainText().startsWith("Error:"))
            << window->Text->toPlainText().toStdString();
        if (c.Tour != 3) {
            EXPECT_FALSE(main->PasPPrint1.Options.OverwritePAS) << "the tour's set-up is live";
        }
        stop();
        TFrmMainWickamNormal restarted;
        EXPECT_EQ(TTourSettings::Capture(restarted.PasPPrint1, restarted.Settings), before);
        EXPECT_EQ(restarted.RecentFiles().Captions(), recentBefore) << "File > Reopen as before";
        EXPECT_EQ(ProjectRows(), rowsBefore) << "no row of the tour's demo in the database";
    }
}

TEST_F(TourTest, MinusTStartsTheCallGraphTour) {
    EXPECT_EQ(main->ProcessCommand("wickam -t"), "Not available yet: -t") << "no tours attached";
    EXPECT_EQ(main->findChild<TFrmTutor*>(), nullptr);
    main->AttachTours(tours);
    EXPECT_EQ(main->ProcessCommand("wickam -t"), "");
    TFrmTutor* window = main->findChild<TFrmTutor*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Navigation.Pages, 5);
    EXPECT_EQ(window->Navigation.Page, 0);
    EXPECT_TRUE(window->Text->toPlainText().startsWith("Call graph and checks"))
        << window->Text->toPlainText().toStdString();
    finish(window);
}
