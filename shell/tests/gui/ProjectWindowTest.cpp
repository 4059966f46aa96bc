// The project manager's window on the offscreen platform: a copy of a small
// project listed with its ranges, the selected units instrumented and
// de-instrumented through the window's commands with the real engine, a
// missing unit, the View menu entry and the column layout kept.

#include <regex>

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include "MainWindow.h"
#include "ProjectWindow.h"
#include "ScriptedDialogs.h"

namespace {

// The fixture path is resolved against this source file's folder, so it is found whatever the
// working directory.
const QString kFixture =
    QFileInfo(__FILE__).dir().filePath("../../../runs/tests/fixtures/ProfProject");

// Deletes the settings file both before and after each test, so stored state such as column widths
// neither leaks in from an earlier run nor out to the next.
struct TFreshSettings {
    TFreshSettings() { remove(); }
    ~TFreshSettings() { remove(); }
    static void remove() { QFile::remove(QSettings("quorvan", "wickam").fileName()); }
};

class ProjectWindowTest : public ::testing::Test {
  protected:
    ProjectWindowTest() {
        // Copies into the temporary folder so that instrumenting, which rewrites units in place,
        // changes only the copies.
        for (const char* name : {"ProfProject.dpr", "Work.pas", "Workers.pas"})
            QFile::copy(QDir(kFixture).filePath(name), path(name));
        // The units are instrumented in place, as a project is profiled.
        main->PasPPrint1.Options.OverwritePAS = true;
        // TheViewMenuShowsTheWindow relies on this attachment to find an enabled ProjectManager1
        // entry.
        main->AttachProjectManager(window);
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    void open(const std::vector<std::string>& units) {
        window->OpenProject(path("ProfProject.dpr").toStdString(), units, false);
    }
    // An empty string stands for both a missing item and an empty one, so tests can compare range
    // cells before any range is written.
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = window->ListView1->item(row, column);
        return item ? item->text() : QString();
    }
    // The range a row shows: first and last branch; the count must fit them.
    std::pair<int, int> shownRange(int row) const {
        // Matches the whole cell. Example: "1 - 12 = 12" gives first 1 and last 12, and the count
        // 12 must equal 12 - 1 + 1.
        static const std::regex shape(R"((\d+) - (\d+) = (\d+))");
        std::smatch match;
        const std::string shown = cell(row, 1).toStdString();
        EXPECT_TRUE(std::regex_match(shown, match, shape)) << shown;
        // On a failed match, the (-1, -1) pair makes the later range checks fail too instead of
        // reading empty submatches.
        if (match.empty()) return {-1, -1};
        const int first = std::stoi(match[1]);
        const int last = std::stoi(match[2]);
        EXPECT_EQ(std::stoi(match[3]), last - first + 1);
        return {first, last};
    }

    // Members are built in declaration order, so the settings are cleared before the main window
    // is created, and the folder exists before the constructor body copies into it.
    TFreshSettings settings;
    QTemporaryDir folder;
    TScriptedDialogs dialogs;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    // Owned by the main window, which deletes it before its engine.
    TFrmProject* window = new TFrmProject(main.get(), main->PasPPrint1, {});
};

TEST_F(ProjectWindowTest, InstrumentsAndDeInstrumentsTheSelectedUnits) {
    open({"Work.pas", "Workers.pas"});
    EXPECT_EQ(window->windowTitle(), "Project ProfProject.dpr");
    ASSERT_EQ(window->ListView1->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "Work.pas");
    EXPECT_EQ(cell(1, 0), "Workers.pas");
    EXPECT_EQ(cell(0, 1), "");
    // Nothing is selected after opening, so the instrument command starts disabled.
    EXPECT_FALSE(window->ToolInst->isEnabled());

    window->SelectAll1->trigger();
    ASSERT_TRUE(window->ToolInst->isEnabled());
    window->ToolInst->trigger();

    const auto [workFirst, workLast] = shownRange(0);
    const auto [workersFirst, workersLast] = shownRange(1);
    EXPECT_EQ(workFirst, 1);
    // Ranges are handed out one after another in row order: Workers starts right after Work ends,
    // and max_hit holds the last branch of all.
    EXPECT_EQ(workersFirst, workLast + 1);
    EXPECT_EQ(window->Manager.max_hit, workersLast);
    EXPECT_FALSE(cell(0, 4).isEmpty()) << "the routine count after the parse";
    // Instrumenting also writes the unit _Instr_.pas next to the project.
    EXPECT_TRUE(QFileInfo::exists(path("_Instr_.pas")));

    window->ToolDeIn->trigger();
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(cell(1, 1), "");
    // After de-instrumenting, max_hit goes back to -1 and both range cells are empty again.
    EXPECT_EQ(window->Manager.max_hit, -1);
}

TEST_F(ProjectWindowTest, InstrumentsOnlyTheSelectedRowAndReadsRangesOnOpening) {
    open({"Work.pas", "Workers.pas"});
    window->ListView1->selectRow(1);
    window->ToolInst->trigger();
    EXPECT_EQ(cell(0, 1), "");
    const auto [first, last] = shownRange(1);
    // With only row 1 instrumented, numbering still starts at 1, so no range is reserved for the
    // unselected unit.
    EXPECT_EQ(first, 1);

    window->ClearProject();
    EXPECT_EQ(window->ListView1->rowCount(), 0);
    open({"Work.pas", "Workers.pas"});
    // After ClearProject has emptied the list, reopening must show the same range and max_hit,
    // read back on opening.
    EXPECT_EQ(shownRange(1), std::make_pair(first, last));
    EXPECT_EQ(window->Manager.max_hit, last);
}

TEST_F(ProjectWindowTest, AMissingUnitComesLastAndCannotBeOpened) {
    open({"Gone.pas", "Work.pas"});
    ASSERT_EQ(window->ListView1->rowCount(), 2);
    // A unit that cannot be found is shown in parentheses and placed after the found units, though
    // it was listed first.
    EXPECT_EQ(cell(1, 0), "(Gone.pas)");
    // Emitting the signal runs the double-click handler without a mouse event; the scripted
    // dialogs record the message instead of waiting on a user.
    emit window->ListView1->cellDoubleClicked(1, 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().text, "Source file not available");
}

TEST_F(ProjectWindowTest, TheViewMenuShowsTheWindow) {
    QAction* entry = main->Menu.item("ProjectManager1");
    ASSERT_TRUE(entry->isEnabled());
    EXPECT_FALSE(window->isVisible());
    entry->trigger();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ProjectWindowTest, KeepsTheColumnLayout) {
    // Destroying the window must store the width so that a new window built on the same settings
    // restores it.
    window->ListView1->horizontalHeader()->resizeSection(0, 211);
    delete window;
    auto* again = new TFrmProject(main.get(), main->PasPPrint1, {});
    EXPECT_EQ(again->ListView1->horizontalHeader()->sectionSize(0), 211);
    delete again;
}

}  // namespace
