// The project manager's window on the offscreen platform: a copy of a small
// project listed with its ranges, the selected units instrumented and
// de-instrumented through the window's commands with the real engine, the
// scope check, database usage and string scan over the selected units, the
// completion scan, a missing unit, the View menu entry and the column layout
// kept.

#include <algorithm>
#include <regex>

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>

#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/tests/support/MainWindowFixture.h"
#include "ui/shell/tests/support/ProfProjectFixture.h"

namespace {

class ProjectWindowTest : public TMainWindowFixture {
  protected:
    ProjectWindowTest() {
        for (const char* name : kProfProjectFiles)
            QFile::copy(ProfProjectFile(name), path(name));
    }

    std::string read(const QString& name) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll().toStdString();
    }
    void open(const std::vector<std::string>& units) {
        project->OpenProject(path("ProfProject.dpr").toStdString(), units, false);
    }
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = project->ListView1->item(row, column);
        return item ? item->text() : QString();
    }
    // The range a row shows: first and last branch; the count must fit them.
    std::pair<int, int> shownRange(int row) const {
        static const std::regex shape(R"((\d+) - (\d+) = (\d+))");
        std::smatch match;
        const std::string shown = cell(row, 1).toStdString();
        EXPECT_TRUE(std::regex_match(shown, match, shape)) << shown;
        if (match.empty()) return {-1, -1};
        const int first = std::stoi(match[1]);
        const int last = std::stoi(match[2]);
        EXPECT_EQ(std::stoi(match[3]), last - first + 1);
        return {first, last};
    }
};

TEST_F(ProjectWindowTest, InstrumentsAndDeInstrumentsTheSelectedUnits) {
    open({"Work.pas", "Workers.pas"});
    EXPECT_EQ(project->windowTitle(), "Project ProfProject.dpr");
    ASSERT_EQ(project->ListView1->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "Work.pas");
    EXPECT_EQ(cell(1, 0), "Workers.pas");
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_FALSE(project->ToolInst->isEnabled());

    project->SelectAll1->trigger();
    ASSERT_TRUE(project->ToolInst->isEnabled());
    project->ToolInst->trigger();

    const auto [workFirst, workLast] = shownRange(0);
    const auto [workersFirst, workersLast] = shownRange(1);
    EXPECT_EQ(workFirst, 1);
    EXPECT_EQ(workersFirst, workLast + 1);
    EXPECT_EQ(project->Manager.max_hit, workersLast);
    EXPECT_FALSE(cell(0, 4).isEmpty()) << "the routine count after the parse";
    EXPECT_TRUE(QFileInfo::exists(path("_Instr_.pas")));

    project->ToolDeIn->trigger();
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(project->Manager.max_hit, -1);
}

TEST_F(ProjectWindowTest, InstrumentsOnlyTheSelectedRowAndReadsRangesOnOpening) {
    open({"Work.pas", "Workers.pas"});
    project->ListView1->selectRow(1);
    project->ToolInst->trigger();
    EXPECT_EQ(cell(0, 1), "");
    const auto [first, last] = shownRange(1);
    EXPECT_EQ(first, 1);

    project->ClearProject();
    EXPECT_EQ(project->ListView1->rowCount(), 0);
    open({"Work.pas", "Workers.pas"});
    EXPECT_EQ(shownRange(1), std::make_pair(first, last));
    EXPECT_EQ(project->Manager.max_hit, last);
}

// A unit with an overridden method that does not call inherited, an SQL text
// and a literal to move into the language module.
const char* const kCheckedUnit =
    "unit Checked;\ninterface\ntype\n  TBase = class\n    procedure Run; virtual;\n  end;\n"
    "  TDerived = class(TBase)\n    procedure Run; override;\n  end;\n"
    "implementation\nprocedure TBase.Run;\nbegin\nend;\n"
    "procedure TDerived.Run;\nbegin\n  Query.SQL.Text := 'select * from Orders';\nend;\nend.\n";

TEST_F(ProjectWindowTest, TheProjectJobsRunOverTheSelectedRows) {
    write("Checked.pas", kCheckedUnit);
    open({"Checked.pas", "Work.pas"});
    const std::string work = read("Work.pas");
    for (QAction* command : {project->CheckScopes, project->DatabaseUsage1, project->ScanStrings,
                             project->ToolButton1})
        EXPECT_TRUE(project->ListView1->actions().contains(command)) << "in the pop-up menu";
    TPasPPrint& engine = main->PasPPrint1;
    engine.Anomalies.set(1);  // overridden methods that do not call inherited
    engine.PrivateStringsModule = path("DMPStrings.dfm").toStdString();
    project->ListView1->selectRow(0);

    project->CheckScopes->trigger();
    // The main window's step after the check adds the code-pattern figures.
    EXPECT_NE(std::ranges::find(engine.ScopeResults, "   TDerived.Run does not call inherited."),
              engine.ScopeResults.end());

    project->DatabaseUsage1->trigger();
    ASSERT_EQ(engine.TableUsage.size(), 1u);
    EXPECT_TRUE(engine.TableUsage[0].starts_with("ORDERS," + path("Checked.pas").toStdString()))
        << engine.TableUsage[0];

    project->ScanStrings->trigger();
    EXPECT_NE(read("Checked.pas").find("MPStrings.ML1.GetText ('@0')"), std::string::npos);
    EXPECT_NE(read("DMPStrings.txt").find("'select * from Orders'"), std::string::npos);
    EXPECT_EQ(read("Work.pas"), work) << "a row that is not selected stays as it is";
}

// Complete lists the units that the listed ones use, also those of the rows it
// adds; units without file come last in parentheses.
TEST_F(ProjectWindowTest, CompleteAddsTheUsedUnits) {
    write("Main.pas",
          "unit Main;\ninterface\nuses\n  Work;\nimplementation\nuses\n  Workers;\nend.\n");
    open({"Main.pas"});
    ASSERT_TRUE(project->ToolBar1->actions().contains(project->ToolButton1));
    project->ToolButton1->trigger();
    QStringList captions;
    for (int row = 0; row < project->ListView1->rowCount(); ++row)
        captions.append(cell(row, 0));
    // The class-library units stay hidden, as the settings ask by default.
    EXPECT_EQ(captions, (QStringList{"Main.pas", "Work.pas", "Workers.pas"}));

    main->Settings.IgnoreVCLSource = false;
    main->HandScopeCheckSettingsToEngine();
    project->ToolButton1->trigger();
    EXPECT_EQ(project->ListView1->rowCount(), 5) << "Classes and SysUtils, both missing";
}

TEST_F(ProjectWindowTest, AMissingUnitComesLastAndCannotBeOpened) {
    open({"Gone.pas", "Work.pas"});
    ASSERT_EQ(project->ListView1->rowCount(), 2);
    EXPECT_EQ(cell(1, 0), "(Gone.pas)");
    emit project->ListView1->cellDoubleClicked(1, 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().text, "Source file not available");
}

TEST_F(ProjectWindowTest, TheViewMenuShowsTheWindow) {
    QAction* entry = main->Menu.item("ProjectManager1");
    EXPECT_FALSE(entry->isEnabled()) << "no project yet";
    main->LoadSourceFile(path("ProfProject.dpr").toStdString());
    ASSERT_TRUE(entry->isEnabled());
    project->hide();
    entry->trigger();
    EXPECT_TRUE(project->isVisible());
}

TEST_F(ProjectWindowTest, KeepsTheColumnLayout) {
    project->ListView1->horizontalHeader()->resizeSection(0, 211);
    delete project;
    auto* again = new TFrmProject(main.get(), main->PasPPrint1, {});
    EXPECT_EQ(again->ListView1->horizontalHeader()->sectionSize(0), 211);
    delete again;
}

}  // namespace
