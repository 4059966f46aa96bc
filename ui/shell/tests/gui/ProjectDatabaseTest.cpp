// The project database in the program: the question when an unknown project
// is opened, the projects window and the routine-metrics window on the
// offscreen platform (sort, column layout kept, jump to the routine's line).

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include "database/BugEditor.h"
#include "database/FunctionsModel.h"
#include "database/MetricsRecorder.h"
#include "database/ProjectRowEdit.h"
#include "database/ProjectSession.h"
#include "database/ProjectsModel.h"
#include "database/WK_Data.h"
#include "reports/ReportOutput.h"
#include "runs/tests/support/RunsTestSupport.h"
#include "shell/core/Language.h"
#include "shell/core/WordList.h"
#include "ui/database/BugsWindow.h"
#include "ui/database/DBFuncsWindow.h"
#include "ui/database/DBProjectsWindow.h"
#include "ui/database/ProjectSettingsPanel.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/shell/ProjectDatabase.h"
#include "ui/shell/tests/support/FakePorts.h"
#include "ui/shell/tests/support/ImplementedRoutines.h"

namespace {

// Exercises the project database inside a main window. The fixture gives each test fresh settings,
// a temporary folder, scripted answers to message and input boxes, a TFrmMainWickamNormal, and a
// TProjectDatabase kept in the folder's data subfolder. The database is attached in the
// constructor and detached in the destructor. openProject queues a Yes and offers a project path
// to the session, so most tests start from a current project, then work through menu actions, the
// projects, routine and bug windows and synthetic key events. The language switch is global, so
// tests that change it set English back. RecordingTarget stands in for a source viewer and records
// each file and line it is asked to show.
class RecordingTarget : public IRoutineSourceTarget {
  public:
    // Each request is kept in call order for the routine-window tests to compare.
    void ShowFileAt(const QString& path, int line) override { shown.push_back({path, line}); }
    std::vector<std::pair<QString, int>> shown;
};

// No settings of an earlier test, before and after the test.
// A main window with the database on a fresh data folder, attached as at start-up.
class ProjectDatabaseTest : public ::testing::Test {
  protected:
    // Detach runs in the destructor body, before any member is destroyed, so main is still alive.
    // Members are then destroyed in reverse order, the database before main.
    ProjectDatabaseTest() { database.Attach(main); }
    ~ProjectDatabaseTest() override { database.Detach(); }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    void writeFile(const QString& name, const QByteArray& content) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Opens the project `name` (a file in the folder), answering the question Yes.
    std::int32_t openProject(const QString& name) {
        // The Yes is queued before the check because an unknown project raises the question; for a
        // known project the answer stays unused. The result is -1 when no project became current.
        scripted.answerQuestion(true);
        database.Session().CheckForProject(path(name).toStdString());
        return database.CurrentProjectID();
    }
    // A project manager attached before the database, as at start-up, over
    // sources formatted in place.
    TFrmProject* AttachProjectManagerInPlace() {
        // The database is detached first so the manager is attached before it again, the start-up
        // order. OverwritePAS makes formatting write into the sources in place.
        database.Detach();
        auto* manager = new TFrmProject(&main, main.PasPPrint1, {});
        main.AttachProjectManager(manager);
        database.Attach(main);
        main.PasPPrint1.Options.OverwritePAS = true;
        return manager;
    }
    // Reads through the view's own model, so a sort set on the header shows in the returned list.
    QStringList column(const QTableView& view, int column) const {
        QStringList texts;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            texts << view.model()->index(row, column).data().toString();
        return texts;
    }

    TFreshSettings settings;
    QTemporaryDir folder;
    TScriptedDialogs scripted;
    TFrmMainWickamNormal main;
    TProjectDatabase database{folder.path() + "/data", false};
};

TEST_F(ProjectDatabaseTest, OpeningAnUnknownProjectAsksAndAddsItOnlyOnYes) {
    // With No to the question, nothing is added and no project is current. The one box shown is
    // the project question.
    scripted.answerQuestion(false);
    database.Session().CheckForProject(path("first.dpr").toStdString());
    EXPECT_EQ(database.CurrentProjectID(), -1);
    EXPECT_FALSE(main.ProjectIsCurrent());
    ASSERT_EQ(scripted.shown().size(), 1u);
    EXPECT_EQ(scripted.shown()[0].caption, "Project-specific Settings");
    EXPECT_TRUE(scripted.shown()[0].text.startsWith("The project database does not contain"));

    // With Yes the project gets an id and becomes current, and the projects grid lists it by its
    // file name only.
    const std::int32_t id = openProject("first.dpr");
    EXPECT_NE(id, -1);
    EXPECT_TRUE(main.ProjectIsCurrent());
    database.FrmDBProjects()->Reload();
    EXPECT_EQ(column(*database.FrmDBProjects()->DBGrid1, 0), QStringList{"first.dpr"});
}

TEST_F(ProjectDatabaseTest, WithTakeProjectsAnUnknownProjectIsAddedWithoutAQuestion) {
    // With TakeProjects set the question is skipped: the project is added and no box is shown.
    main.Settings.TakeProjects = true;
    database.Session().CheckForProject(path("silent.dpr").toStdString());
    EXPECT_NE(database.CurrentProjectID(), -1);
    EXPECT_TRUE(scripted.shown().empty());
}

TEST_F(ProjectDatabaseTest, OpeningAProjectOffersItToTheDatabaseAndTheBugWindowNamesIt) {
    // Attached as at start-up: the project manager first, then the database.
    database.Detach();
    main.AttachProjectManager(new TFrmProject(&main, main.PasPPrint1, {}));
    database.Attach(main);
    main.PasPPrint1.Options.OverwritePAS = true;
    for (const char* name : {"app.dpr", "other.dpr"})
        writeFile(name, "program p;\nbegin\nend.\n");
    // The title is read fresh each time, since it changes with the project the database is told
    // of.
    const auto title = [this] { return database.FrmDBBugs()->windowTitle().toStdString(); };

    scripted.answerQuestion(true);
    // Loading the source offers its project to the database, which asks once.
    main.LoadSourceFile(path("app.dpr").toStdString());
    ASSERT_EQ(scripted.shown().size(), 1u);
    EXPECT_EQ(scripted.shown()[0].caption, "Project-specific Settings");
    const std::int32_t app = database.CurrentProjectID();
    EXPECT_NE(app, -1);
    EXPECT_EQ(title(), "Bugs and Features for app.dpr, 0 entries displayed");

    // Kept out of the database: no project is current, yet the window names it.
    scripted.answerQuestion(false);
    // Kept out with No, the project gets no id, yet the title still names other.dpr.
    main.LoadSourceFile(path("other.dpr").toStdString());
    EXPECT_EQ(scripted.shown().size(), 2u);
    EXPECT_EQ(database.CurrentProjectID(), -1);
    EXPECT_EQ(title(), "Bugs and Features for other.dpr, 0 entries displayed");

    // Known now: opened again without a question.
    main.LoadSourceFile(path("app.dpr").toStdString());
    EXPECT_EQ(scripted.shown().size(), 2u);
    EXPECT_EQ(database.CurrentProjectID(), app);
    // Every queued answer was taken, so no expected question went unasked.
    EXPECT_TRUE(scripted.allAnswersUsed());
}

TEST_F(ProjectDatabaseTest, TheProjectsListSortsByTheClickedColumn) {
    for (const char* name : {"beta.dpr", "Alpha.dpr", "gamma.dpr"})
        openProject(name);
    TFrmDBProjects& window = *database.FrmDBProjects();
    window.show();
    // Setting the indicator sorts the grid; descending gives gamma, beta, Alpha.
    window.DBGrid1->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    EXPECT_EQ(column(*window.DBGrid1, 0), (QStringList{"gamma.dpr", "beta.dpr", "Alpha.dpr"}));
    window.DBGrid1->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    EXPECT_EQ(column(*window.DBGrid1, 0), (QStringList{"Alpha.dpr", "beta.dpr", "gamma.dpr"}));
}

TEST_F(ProjectDatabaseTest, CtrlFFindsTheNextRowDownAndStopsAtTheEnd) {
    for (const char* name : {"alpha.dpr", "beta.dpr", "gamma.dpr"})
        openProject(name);
    TFrmDBProjects& window = *database.FrmDBProjects();
    window.show();
    window.DBGrid1->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // The current row is 0, alpha. "MMA" is found inside "gamma" in row 2, so the search ignores
    // case and matches text within a value.
    window.DBGrid1->setCurrentIndex(window.Model->index(0, 0));
    window.DBGrid1->setFocus();
    scripted.answerInput(QString("MMA"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QCoreApplication::sendEvent(window.DBGrid1, &press);
    EXPECT_EQ(window.DBGrid1->currentIndex().row(), 2);

    const std::size_t boxes = scripted.shown().size();
    scripted.answerInput(QString("ALPHA"));
    // From row 2 the search runs downward only and does not wrap. Alpha lies above, so the row
    // stays at 2 and two boxes are added: the prompt and "No more data found.".
    window.MyFind();
    EXPECT_EQ(window.DBGrid1->currentIndex().row(), 2);
    ASSERT_EQ(scripted.shown().size(), boxes + 2);
    EXPECT_EQ(scripted.shown().back().text, "No more data found.");
}

// Ctrl+F looks in the grid's selected column, whose title its prompt names,
// and speaks the program's language. Each text stands in its column in one
// row and in another column in a row before it, so a search of the wrong
// column stops on the wrong row.
struct TProjectFindCase {
    const char* column;
    const char* text;
    int foundRow;  // -1: nothing found
};

TEST_F(ProjectDatabaseTest, CtrlFSearchesTheSelectedColumnInEitherLanguage) {
    const std::int32_t first = openProject("root.dpr");
    const std::int32_t second = openProject("second.dpr");
    const std::int32_t third = openProject("third.dpr");
    TWK_Data& data = database.Data();
    ASSERT_TRUE(PostProjectColumn(data, first, "Creator", std::string("Third Person")));
    ASSERT_TRUE(PostProjectColumn(data, second, "Creator", std::string("Second Person")));
    ASSERT_TRUE(PostProjectColumn(data, third, "Creator", std::string("root")));
    TFrmDBProjects& window = *database.FrmDBProjects();
    window.show();
    window.DBGrid1->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    ASSERT_EQ(column(*window.DBGrid1, 0), (QStringList{"root.dpr", "second.dpr", "third.dpr"}));
    // Sorted, the rows are root, second and third, with Creators Third Person, Second Person and
    // root. The search starts below the current row 0. So Creator "third", which matches only row
    // 0, finds nothing, while Creator "root" finds row 2 and "SECOND" finds row 1 whatever the
    // case.
    const TProjectFindCase cases[] = {
        {"Creator", "root", 2},  {"Project", "root", -1},  {"Creator", "third", -1},
        {"Project", "third", 2}, {"Creator", "SECOND", 1}, {"ProjectFile", "second.dpr", 1},
    };
    // Every case runs in English (0) and in German (1), and each prompt and not-found text is
    // checked in that language.
    for (const int language : {0, 1}) {
        LanguageSwitch().setLanguage(language);
        for (const TProjectFindCase& each : cases) {
            SCOPED_TRACE(std::string(each.column) + " " + each.text + " language " +
                         std::to_string(language));
            // The column is found by its field name, counting down from the last; the index is -1
            // if no column has that name.
            int columnIndex = window.Model->columnCount() - 1;
            while (columnIndex >= 0 && window.Model->columnName(columnIndex) != each.column)
                --columnIndex;
            ASSERT_GE(columnIndex, 0);
            // Row 0 in that column is made current, so the search runs in that column from there.
            window.DBGrid1->setCurrentIndex(window.Model->index(0, columnIndex));
            window.DBGrid1->setFocus();
            const std::size_t boxes = scripted.shown().size();
            scripted.answerInput(QString(each.text));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
            QCoreApplication::sendEvent(window.DBGrid1, &press);
            ASSERT_GT(scripted.shown().size(), boxes);
            const QString title =
                window.DBGrid1->model()->headerData(columnIndex, Qt::Horizontal).toString();
            // The first box after the key press is the prompt, which names the column's shown
            // title.
            EXPECT_EQ(scripted.shown()[boxes].text,
                      QString(language == 0 ? "Find in \"%1\":" : "Suchen in \"%1\":").arg(title));
            if (each.foundRow >= 0) {
                EXPECT_EQ(window.DBGrid1->currentIndex(),
                          window.Model->index(each.foundRow, columnIndex));
            } else {
                EXPECT_EQ(window.DBGrid1->currentIndex().row(), 0);
                EXPECT_EQ(scripted.shown().back().text,
                          language == 0 ? "No more data found." : "Keine weiteren Daten gefunden");
            }
        }
    }
    // English is set back for the tests that follow.
    LanguageSwitch().setLanguage(0);
}

TEST_F(ProjectDatabaseTest, TheMenuOpensTheTwoWindows) {
    // Menu actions are reached by object name. The routine window exists only after its action has
    // run.
    main.Menu.item("ProjectsOverview1")->trigger();
    EXPECT_TRUE(database.FrmDBProjects()->isVisible());
    ASSERT_TRUE(main.Menu.item("FunctionsOverview1")->isEnabled());
    main.Menu.item("FunctionsOverview1")->trigger();
    ASSERT_NE(database.FrmDBFuncs(), nullptr);
    EXPECT_TRUE(database.FrmDBFuncs()->isVisible());
}

TEST_F(ProjectDatabaseTest, TheGridCaptionsOfBothWindowsFollowTheLanguageSwitch) {
    main.Menu.item("ProjectsOverview1")->trigger();
    main.Menu.item("FunctionsOverview1")->trigger();
    ASSERT_NE(database.FrmDBFuncs(), nullptr);
    const std::pair<QTableView*, const TRecordTableModel*> grids[] = {
        {database.FrmDBProjects()->DBGrid1, database.FrmDBProjects()->Model},
        {database.FrmDBFuncs()->DBSrchGrid1, database.FrmDBFuncs()->Model}};
    // German runs first and English last, so the switch ends where later tests expect it. Every
    // column title of both grids must equal the label TDataTexts gives its field name.
    for (const auto& [language, texts] :
         {std::pair{kGerman, TDataTexts::German()}, std::pair{kEnglish, TDataTexts::English()}}) {
        LanguageSwitch().setLanguage(language);
        for (const auto& [grid, model] : grids)
            for (int column = 0; column < model->columnCount(); ++column)
                EXPECT_EQ(
                    grid->model()->headerData(column, Qt::Horizontal).toString().toStdString(),
                    texts.label(model->columnName(column)))
                    << grid->objectName().toStdString() << " column " << column;
    }
}

// The routine list opened for the first time while German is the language: its column titles
// are the German ones of the table's field labels.
TEST_F(ProjectDatabaseTest, TheRoutineListOpenedInGermanHasGermanTitles) {
    // The window is first created here, while German is on, and the titles are read before English
    // is set back.
    LanguageSwitch().setLanguage(kGerman);
    main.Menu.item("FunctionsOverview1")->trigger();
    ASSERT_NE(database.FrmDBFuncs(), nullptr);
    const QAbstractItemModel* grid = database.FrmDBFuncs()->DBSrchGrid1->model();
    QStringList titles;
    for (int column = 0; column < grid->columnCount(); ++column)
        titles << grid->headerData(column, Qt::Horizontal).toString();
    LanguageSwitch().setLanguage(kEnglish);
    EXPECT_EQ(titles.join('|').toStdString(),
              "Modul|Funktion|Änderung|CRC|Programmierer|Kompl.|LOC|Schacht.|Komm.");
}

TEST_F(ProjectDatabaseTest, TheBugListFollowsTheCurrentProject) {
    // The menu item follows the project manager's project; the main window
    // reaches the list through its bug-tracker port.
    EXPECT_FALSE(main.Menu.item("BugsFeatures1")->isEnabled());
    const std::int32_t first = openProject("first.dpr");
    database.ShowBugList();
    TFrmDBBugs* bugs = database.FrmDBBugs();
    ASSERT_NE(bugs, nullptr);
    EXPECT_TRUE(bugs->isVisible());
    EXPECT_EQ(bugs->windowTitle(), "Bugs and Features for first.dpr, 0 entries displayed");
    // One bug is added and posted, and the list is filtered on the current project's id.
    bugs->BtnAddClick();
    bugs->BtnPostClk();
    EXPECT_EQ(bugs->Editor().List().FilterText(), "ProjectID=" + std::to_string(first));

    // Opening another project refilters the window that is already open. Back on the first
    // project, its one bug is counted in the title.
    const std::int32_t second = openProject("second.dpr");
    EXPECT_EQ(bugs->Editor().List().FilterText(), "ProjectID=" + std::to_string(second));
    EXPECT_TRUE(bugs->windowTitle().endsWith(", 0 entries displayed"));
    openProject("first.dpr");
    EXPECT_TRUE(bugs->windowTitle().endsWith(", 1 entries displayed"));
    EXPECT_TRUE(main.Menu.item("LookupValues1")->isEnabled());
    EXPECT_TRUE(main.Menu.item("BugReport1")->isEnabled());
}

// The program starts in English with the database open; the user switches to German in the menu
// and adds a bug: its description is the German default text.
TEST_F(ProjectDatabaseTest, ANewBugAfterSwitchingToGermanHasTheGermanDescription) {
    openProject("first.dpr");
    // The German menu item switches the whole program before the first bug is added, so that bug's
    // default description is the German one.
    main.Menu.item("German1")->trigger();
    database.ShowBugList();
    TFrmDBBugs& bugs = *database.FrmDBBugs();
    bugs.BtnAddClick();
    const std::string description = bugs.Editor().Current().textOr("Description");
    main.Menu.item("English1")->trigger();
    EXPECT_EQ(description, "Bitte hier eine kurze Notiz");
    // After switching back to English, the next new bug gets the English text, so the default
    // follows the language at the moment a bug is added.
    bugs.BtnPostClk();
    bugs.BtnAddClick();
    EXPECT_EQ(bugs.Editor().Current().textOr("Description"), "Provide a short description here");
}

// Alt+F in the bug list is its "&Filter..." button, not the main window's
// "&File" menu, although Qt offers a tool window's keys to the main window's
// menu too.
TEST_F(ProjectDatabaseTest, AltKeysOfTheBugListReachItsOwnButtonsFirst) {
    // With main as tool-window owner, the bug list becomes a child window of main. In that layout
    // Qt also offers Alt keys to main's menu.
    SetToolWindowOwner(&main);
    main.QMainWindow::show();
    openProject("first.dpr");
    database.ShowBugList();
    TFrmDBBugs& bugs = *database.FrmDBBugs();
    ASSERT_EQ(bugs.parentWidget(), &main);
    bugs.activateWindow();
    // Waits up to 30000 ms for the bug window to become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bugs, 30000));
    bugs.BugGrid->setFocus();
    QString opened;
    QTimer closer;
    closer.setSingleShot(true);
    // Fires inside the modal loop that Alt+F opens, notes the dialog's class and closes the
    // dialog, so that keyClick returns.
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->metaObject()->className();
            modal->close();
        }
    });
    closer.start(0);
    QTest::keyClick(bugs.BugGrid, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(opened, "TSelectSaveFilter") << "the filter dialog of \"&Filter...\"";
    // The File menu must not have opened. It is closed anyway so it cannot stay open for later
    // tests.
    QMenu* file = main.Menu.Menus.value("File1");
    EXPECT_FALSE(file->isVisible());
    file->close();
    SetToolWindowOwner(nullptr);
}

TEST_F(ProjectDatabaseTest, TheBugReportShowsTheListsRowsUnlessAnEditIsRefused) {
    openProject("first.dpr");
    std::vector<std::string> titles;
    int rows = 0;
    // Stands in for the report viewer: it notes the title, counts the rows from the start, and
    // answers Empty when there are none.
    database.ShowReport = [&](const TReport& report, QWidget*) {
        titles.push_back(report.Title.toStdString());
        report.Rows->Reset();
        rows = 0;
        while (report.Rows->Next({}))
            ++rows;
        return report.Rows->IsEmpty() ? TReportOutcome::Empty : TReportOutcome::Done;
    };
    database.ShowBugList();
    TFrmDBBugs& bugs = *database.FrmDBBugs();
    // With no bugs, the report runs with no rows and an Information box follows.
    bugs.ToolButton3->click();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(rows, 0);
    ASSERT_EQ(scripted.shown().size(), 2u);  // the project question, then "nothing to print"
    EXPECT_EQ(scripted.shown()[1].kind, TScriptedDialogs::TKind::Information);

    bugs.BtnAddClick();
    bugs.BtnPostClk();
    // A second bug with an empty description is being edited, so printing is refused: no report
    // runs and the edit stays open.
    bugs.BtnAddClick();
    bugs.Editor().SetField("Description", std::string());
    bugs.ToolButton3->click();
    EXPECT_EQ(titles.size(), 1u);
    EXPECT_TRUE(bugs.Editor().Editing());
    // After BitBtn2Click the print runs, and it has the one posted bug.
    bugs.BitBtn2Click();
    bugs.ToolButton3->click();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(rows, 1);
    // ShowBugReport(true) gives the details report, whose title ends in " - Bug/ Features
    // Details".
    database.ShowBugReport(true);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_TRUE(titles.back().ends_with(" - Bug/ Features Details"));
}

TEST(ProjectDatabaseServer, TheTraysBugReportRunsTheMainWindowsCommandWhileAttached) {
    TFreshSettings settings;
    QTemporaryDir folder;
    TScriptedDialogs scripted;
    // The monitor is set as the global one, which holds the tray action, and is set back to null
    // before the locals are destroyed.
    TFrmMonitorBrindlewick monitor;
    SetFrmMonitorBrindlewick(&monitor);
    TFrmMainWickamNormal main;
    TProjectDatabase database{folder.path() + "/data", false};
    database.Attach(main);
    // The fake tracker counts the mails that the main window's bug-report command sends.
    TFakeBugTracker tracker;
    main.SetBugTracker(&tracker);
    auto* tray = monitor.findChild<QAction*>("BugReport1");
    ASSERT_NE(tray, nullptr);
    // The tray action is enabled while the database is attached, and triggering it runs the main
    // window's command once.
    EXPECT_TRUE(tray->isEnabled());
    tray->trigger();
    EXPECT_EQ(tracker.Mails, 1);
    database.Detach();
    EXPECT_FALSE(tray->isEnabled());
    SetFrmMonitorBrindlewick(nullptr);
}

// The projects window on the row of a project that is not current, with the
// user's edits made as a user makes them.
class ProjectSettingsPanelTest : public ProjectDatabaseTest {
  protected:
    void SetUp() override {
        // The project is opened to get its row and id, then closed, so the panel edits a project
        // that is not current.
        id = openProject("app.dpr");
        ASSERT_NE(id, -1);
        database.Session().CloseProject();
        window().show();
        window().SelectProject(id);
    }
    TFrmDBProjects& window() { return *database.FrmDBProjects(); }
    TProjectSettingsPanel& panel() { return *window().Settings; }
    TRecord row() { return *database.Data().FindProject(id); }
    // Types `text` into the edit of `column` and presses Enter.
    void type(const std::string& column, const QString& text) {
        QLineEdit* edit = panel().edit(column);
        // setText clears a QLineEdit's modified flag, so the flag is set again, as typing would
        // leave it, before Enter posts the edit.
        edit->setText(text);
        edit->setModified(true);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
    }
    void choose(QComboBox* list, int index) {
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // signal is emitted by hand.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    std::int32_t id = -1;
};

TEST_F(ProjectSettingsPanelTest, EditsArePostedAtOnceAppliedOnOpeningAndTakenBackOnClosing) {
    const bool renamed = *row().boolean("RenameIDs");
    // Each edit posts to the project's row at once. The memo posts when it loses focus with its
    // document marked modified.
    type("IndentSize", "5");
    panel().checkBox("RenameIDs")->click();
    choose(panel().LBCase, rw_upper);
    choose(panel().LBFormat, fs_c);
    panel().DBMemo1->setPlainText("(c) us");
    panel().DBMemo1->document()->setModified(true);
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(panel().DBMemo1, &leave);
    EXPECT_EQ(row().integer("IndentSize"), 5);
    EXPECT_EQ(row().boolean("RenameIDs"), !renamed);
    EXPECT_EQ(row().integer("PasWordStyle"), rw_upper);
    EXPECT_EQ(row().integer("FormatStyle"), fs_c);
    EXPECT_EQ(row().text("CopyrightText"), "(c) us");

    TEngineOptions& engine = main.PasPPrint1.Options;
    // These values differ from the row's, so loading the project visibly overwrites them. The
    // known project opens without a question.
    engine.IndentSize = 9;
    engine.Pascal_word_style = rw_lower;
    database.Session().CheckForProject(path("app.dpr").toStdString());
    EXPECT_EQ(engine.IndentSize, 5);
    EXPECT_EQ(engine.RenameIds, !renamed);
    EXPECT_EQ(engine.Pascal_word_style, rw_upper);
    EXPECT_EQ(engine.Format_Style, fs_c);
    EXPECT_EQ(engine.CopyrightText, "(c) us");

    // Closing the project writes the engine's current options back into its row, and a reload
    // shows 7 in the panel.
    engine.IndentSize = 7;
    database.Session().CloseProject();
    EXPECT_EQ(row().integer("IndentSize"), 7);
    window().Reload();
    EXPECT_EQ(panel().edit("IndentSize")->text(), "7");
}

TEST_F(ProjectSettingsPanelTest, AValueThatDoesNotFitIsRefusedAndTheStoredOneShown) {
    const auto before = row().integer("IndentSize");
    // A non-number leaves the row as it was. The second box, after the project question, is an
    // error naming a whole number, and the edit shows the stored value again.
    type("IndentSize", "wide");
    EXPECT_EQ(row().integer("IndentSize"), before);
    ASSERT_EQ(scripted.shown().size(), 2u);
    EXPECT_EQ(scripted.shown()[1].kind, TScriptedDialogs::TKind::Error);
    EXPECT_TRUE(scripted.shown()[1].text.contains("whole number"));
    EXPECT_EQ(panel().edit("IndentSize")->text(), QString::number(*before));
}

TEST_F(ProjectSettingsPanelTest, ALayoutStyleTheListDoesNotOfferShowsNoEntry) {
    // A style the list does not offer leaves it with no current entry, index -1. The list's
    // indexes are the style values, so choosing fs_pascal posts fs_pascal.
    EXPECT_TRUE(PostProjectColumn(database.Data(), id, "FormatStyle", std::int64_t{fs_np}));
    window().Reload();
    EXPECT_EQ(panel().LBFormat->currentIndex(), -1);
    choose(panel().LBFormat, fs_pascal);
    EXPECT_EQ(row().integer("FormatStyle"), fs_pascal);
}

TEST_F(ProjectSettingsPanelTest, ThePanelSpeaksBothLanguages) {
    // For every language, applying the window's word list gives back an empty list.
    for (int language = 0; language < kLanguageCount; ++language)
        EXPECT_EQ(TWordList::load("TFrmDBProjects").apply(&window(), language), QStringList());
    LanguageSwitch().setLanguage(kGerman);
    EXPECT_EQ(panel().checkBox("KeepEmptyLines")->text(), "Leerzeilen beibehalten");
    // Item indexes are the case-style values, so rw_upper's entry is read at that index.
    EXPECT_EQ(panel().LBCase->itemText(rw_upper), "GROSSBUCHSTABEN");
    EXPECT_EQ(panel().edit("CompilerSyms")->toolTip(), "Definierte Compiler-Symbole");
    LanguageSwitch().setLanguage(kEnglish);
    EXPECT_EQ(panel().LBFormat->itemText(fs_pascal), "Pascal style");
}

// The user's path: a project whose units are formatted from the project
// manager, one routine then lengthened by hand, the units formatted and
// instrumented again. File > Functions Overview lists each routine the units
// implement (by the test's own scan) once, the lengthened one with the lines
// the test added, the others as before.
TEST_F(ProjectDatabaseTest, TheFunctionsOverviewListsEachRoutineOnceWithItsLatestFigures) {
    TFrmProject* manager = AttachProjectManagerInPlace();
    // The fixture project and its two units are copied from the source tree, under WK_SOURCE_ROOT,
    // into the test folder.
    const std::filesystem::path fixture =
        std::filesystem::path(WK_SOURCE_ROOT) / "views/tests/fixtures/CallProject";
    std::set<std::pair<std::string, std::string>> routines;
    // The expected set holds the (unit, routine) pairs found by the test's own scan of the copied
    // .pas units.
    for (const char* name : {"CallDemo.dpr", "Shapes.pas", "Walker.pas"}) {
        std::filesystem::copy_file(fixture / name, path(name).toStdString());
        if (std::string(name).ends_with(".pas"))
            for (const std::string& routine :
                 ImplementedRoutines(ReadBytes(path(name).toStdString())))
                routines.insert({name, routine});
    }
    ASSERT_GT(routines.size(), 3u);
    scripted.answerQuestion(true);
    // Loading the project file, with Yes to the question, fills the manager with its two units.
    main.LoadSourceFile(path("CallDemo.dpr").toStdString());
    ASSERT_NE(database.CurrentProjectID(), -1);
    ASSERT_EQ(manager->ListView1->rowCount(), 2);

    // Each listed routine with its lines of code, as the window shows them.
    const auto listed = [this] {
        main.Menu.item("FunctionsOverview1")->trigger();
        TFrmDBFuncs* window = database.FrmDBFuncs();
        EXPECT_TRUE(window->isVisible());
        std::multimap<std::pair<std::string, std::string>, std::int64_t> shown;
        for (int row = 0; row < window->Model->rowCount(); ++row) {
            const TRecord record = window->Model->record(row);
            shown.insert({{record.textOr("Module"), record.textOr("FuncName")},
                          record.integer("LOC").value_or(-1)});
        }
        window->close();
        return shown;
    };
    const auto runOnAllUnits = [manager](QAction* command) {
        manager->ListView1->selectAll();
        command->trigger();
    };
    // Formatted once to give the baseline figures.
    runOnAllUnits(manager->ToolForm);
    const auto before = listed();
    ASSERT_EQ(before.size(), routines.size());

    const std::pair<std::string, std::string> lengthened{"Walker.pas", "WalkAll"};
    constexpr int kAddedLines = 3;
    // Three identical lines are inserted after the anchor inside WalkAll, each at the same place.
    std::string walker = ReadBytes(path("Walker.pas").toStdString());
    const std::string anchor = "Shape := TShape.Create;\n";
    const std::size_t at = walker.find(anchor);
    ASSERT_NE(at, std::string::npos);
    for (int i = 0; i < kAddedLines; ++i)
        walker.insert(at + anchor.size(), "  Count := Count + 1;\n");
    writeFile("Walker.pas", QByteArray::fromStdString(walker));
    // The units are formatted and instrumented again, and both passes record routines.
    runOnAllUnits(manager->ToolForm);
    runOnAllUnits(manager->ToolInst);
    const auto after = listed();

    ASSERT_EQ(after.size(), routines.size()) << "one row per routine";
    // Each routine must still have exactly one row. WalkAll's LOC must be three higher and every
    // other routine's unchanged.
    for (const auto& routine : routines) {
        ASSERT_EQ(after.count(routine), 1u) << routine.first << ", " << routine.second;
        const std::int64_t added = routine == lengthened ? kAddedLines : 0;
        EXPECT_EQ(after.find(routine)->second, before.find(routine)->second + added)
            << routine.second << ": the figures of the latest parse";
    }
}

// Routine names longer than the routine table once held (60 characters), as
// real programs have them: formatting the project from the project manager
// records each routine under its whole name, and the error list stays empty.
TEST_F(ProjectDatabaseTest, LongRoutineNamesAreRecordedWhole) {
    TFrmProject* manager = AttachProjectManagerInPlace();
    // Both the plain routine's name and the class method's Type.Method name exceed 60 characters.
    const std::string routine = "ComputeTheRunningTotalsOfEveryAccountAndWriteThemIntoTheLedger";
    const std::string type = "TLedgerAccountReconciliationService";
    const std::string method = "ReconcileTheAccountsOfTheWholeYearAgainstTheBank";
    ASSERT_GT(routine.size(), 60u);
    ASSERT_GT(type.size() + 1 + method.size(), 60u);
    // A program that uses one unit, which declares and implements both routines.
    writeFile("Ledger.dpr", "program Ledger;\nuses\n  Books in 'Books.pas';\nbegin\nend.\n");
    writeFile(
        "Books.pas",
        QByteArray::fromStdString(
            "unit Books;\ninterface\ntype\n  " + type + " = class\n    procedure " + method +
            ";\n  end;\nprocedure " + routine + ";\nimplementation\nprocedure " + routine +
            ";\nbegin\nend;\n" + "procedure " + type + "." + method + ";\nbegin\nend;\nend.\n"));
    scripted.answerQuestion(true);
    main.LoadSourceFile(path("Ledger.dpr").toStdString());
    ASSERT_NE(database.CurrentProjectID(), -1);
    manager->ListView1->selectAll();
    manager->ToolForm->trigger();

    // Any line in the error list after formatting fails the test with that line's text.
    for (int line = 0; line < FrmErrors()->LBErrors->count(); ++line)
        ADD_FAILURE() << FrmErrors()->LBErrors->item(line)->text().toStdString();
    main.Menu.item("FunctionsOverview1")->trigger();
    TFrmDBFuncs* window = database.FrmDBFuncs();
    std::set<std::string> listed;
    for (int row = 0; row < window->Model->rowCount(); ++row)
        listed.insert(window->Model->record(row).textOr("FuncName"));
    window->close();
    // The recorded names must be whole: the routine and Type.Method.
    EXPECT_EQ(listed, (std::set<std::string>{routine, type + "." + method}));
}

class RoutineWindowTest : public ProjectDatabaseTest {
  protected:
    void SetUp() override {
        ASSERT_NE(openProject("app.dpr"), -1);
        // Stores one parse for the current project: two routines of main.pas and one of gone.pas,
        // a unit never written to the folder.
        TMetricsRecorder(database.Data())
            .StoreParse(database.CurrentProjectID(),
                        {{"main.pas", "Run", "2024-05-17", "3C", 4, 25, 2, 12},
                         {"main.pas", "Apply", "2024-05-17", "A0", 1, 3, 1, 0},
                         {"gone.pas", "Lost", "2024-05-17", "01", 1, 3, 1, 0}});
        window = database.FrmDBFuncs();
        window->Reload();
    }
    void select(const QString& routine) {
        // Column 1 holds routine names in shown order, and the assert fails when the routine is
        // not listed.
        const int row = column(*window->DBSrchGrid1, 1).indexOf(routine);
        ASSERT_GE(row, 0);
        window->DBSrchGrid1->selectRow(row);
    }

    TFrmDBFuncs* window = nullptr;
    RecordingTarget target;
};

TEST_F(RoutineWindowTest, OpenJumpsToTheRoutinesLineInTheProjectsFolder) {
    // The second line declares Run and the fifth holds the comment "{ Run }"; the jump goes to the
    // fifth.
    writeFile("main.pas", "unit main;\nprocedure Run;\nbegin\nend;\n{ Run }\nend.\n");
    // Open stays disabled until a target for showing sources is set.
    EXPECT_FALSE(window->BtnOpen->isEnabled()) << "no source viewer attached yet";
    window->SetSourceTarget(&target);
    select("Run");
    window->BtnOpen->click();
    ASSERT_EQ(target.shown.size(), 1u);
    EXPECT_EQ(target.shown[0], std::make_pair(path("main.pas"), 5));
}

TEST_F(RoutineWindowTest, AMissingUnitIsReportedWithThePathTried) {
    window->SetSourceTarget(&target);
    select("Lost");
    // A double click tries to open gone.pas, which is missing. Nothing is shown, and an error box
    // captioned with the full path tried follows the project question.
    window->DBSrchGrid1DblClick();

    EXPECT_TRUE(target.shown.empty());
    ASSERT_EQ(scripted.shown().size(), 2u);
    EXPECT_EQ(scripted.shown()[1].kind, TScriptedDialogs::TKind::Error);
    EXPECT_EQ(scripted.shown()[1].caption, path("gone.pas"));
    EXPECT_TRUE(scripted.shown()[1].text.startsWith("The file could not be found"));
}

TEST_F(RoutineWindowTest, SearchFindsTheNextRoutineBeginningWithTheText) {
    // Searching for "ap" lands on Apply, whose name begins with it whatever the case. The current
    // cell is in the module column.
    scripted.answerInput(QString("ap"));
    window->BtnSearchClick();
    EXPECT_EQ(window->DBSrchGrid1->currentIndex().data().toString(), "main.pas");
    EXPECT_EQ(window->Model->record(window->DBSrchGrid1->currentIndex().row()).textOr("FuncName"),
              "Apply");
}

TEST_F(RoutineWindowTest, TheColumnLayoutAndSortAreKeptForTheNextWindow) {
    QHeaderView* header = window->DBSrchGrid1->horizontalHeader();
    // Sets the routine column's width, moves logical section 4 to the front, and sorts descending
    // on routine names.
    header->resizeSection(1, 211);
    header->moveSection(4, 0);
    header->setSortIndicator(1, Qt::DescendingOrder);
    // The window is closed, the database detached and attached again, and the known project
    // reopened without a question, so a new window is built.
    window->close();
    database.Detach();
    database.Attach(main);
    database.Session().CheckForProject(path("app.dpr").toStdString());

    TFrmDBFuncs* next = database.FrmDBFuncs();
    next->Reload();
    QHeaderView* restored = next->DBSrchGrid1->horizontalHeader();
    // The new window restores the width, the order and the sort: routine names in descending order
    // give Run, Lost, Apply.
    EXPECT_EQ(restored->sectionSize(1), 211);
    EXPECT_EQ(restored->visualIndex(4), 0);
    EXPECT_EQ(column(*next->DBSrchGrid1, 1), (QStringList{"Run", "Lost", "Apply"}));
}

}  // namespace
