// Formatting a project into the results folder: the project file follows
// with its support files, each unit's entry points at its formatted copy,
// and Free Pascal compiles the project there.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/PasPPrint.h"
#include "engine/scanner/PascalScanner.h"
#include "runs/ProjectManager.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace fs = std::filesystem;

namespace {

class ProjectMoveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
        fs::copy(Fixture("MoveProject"), folder.File("src"), fs::copy_options::recursive);
        savedResultsDir = ResultsDir;
        InitScannerGlobals(folder.File("data"));
        engine.Options.OverwritePAS = false;
        manager.OpenProject(Source("MoveProject.dpr"),
                            {Source("Greet.pas"), Source("lib/Calc.pas")}, false);
        manager.ReportProblem = [this](const std::string& key) { problems.push_back(key); };
        manager.SelectAll();
    }
    void TearDown() override { ResultsDir = savedResultsDir; }

    std::string Source(const std::string& name) const { return folder.File("src/" + name); }

    TTempFolder folder;
    TPasPPrint engine;
    TProjectManager manager{engine};
    std::string savedResultsDir;
    std::vector<std::string> problems;
};

}  // namespace

TEST_F(ProjectMoveTest, FormattingIntoTheResultsFolderMovesTheProjectThere) {
    const std::string originalProject = ReadBytes(Source("MoveProject.dpr"));
    EXPECT_EQ(manager.UnitSearchFolders(), std::vector<std::string>{Source("lib")});
    engine.SetFileName(Source("MoveProject.dpr"));
    engine.InstrumentAction = tia_nothing;
    ASSERT_TRUE(engine.ParserExecute());
    const std::string moved = ResultsDir + "MoveProject.dpr";
    EXPECT_EQ(manager.DprFile, fs::path(moved).lexically_normal().string());

    manager.ProcessSelected(tia_nothing);
    EXPECT_TRUE(problems.empty());
    const std::string project = ReadBytes(moved);
    for (const char* unit : {"Greet.pas", "Calc.pas"})
        EXPECT_NE(project.find(std::string(1, '\'').append(ResultsDir).append(unit).append("'")),
                  std::string::npos)
            << project;
    EXPECT_EQ(ReadBytes(Source("MoveProject.dpr")), originalProject);
    EXPECT_TRUE(fs::exists(ResultsDir + "greet.inc")) << "the include follows its unit";
    for (const TProjectRow& row : manager.Rows)
        EXPECT_EQ(fs::path(row.Module.ModuleFile).parent_path(),
                  fs::path(ResultsDir).parent_path());
    // The units the project does not list stay where it came from.
    EXPECT_EQ(manager.UnitSearchFolders(), std::vector<std::string>{folder.File("src")});

    std::string output;
    EXPECT_TRUE(CompileProgram(ResultsDir, "MoveProject.dpr", "MoveProject.exe", output)) << output;
    const TCapturedRun run =
        RunCaptured(QString::fromStdString(ResultsDir + "MoveProject.exe"), {});
    EXPECT_EQ(run.Output, "hello 42\n");
}

// Opening another project formats its project file into the results folder
// while the open project is still listed: the support files come from the
// opened project's folder, the open project keeps its file and rows, and the
// copy names the units that stay outside the results folder by their paths.
TEST_F(ProjectMoveTest, OpeningAnotherProjectMovesThatProjectNotTheOpenOne) {
    fs::create_directories(folder.File("other"));
    WriteBytes(folder.File("other/Other.dpr"), "program Other;\nuses Greet2;\nbegin\nend.\n");
    WriteBytes(folder.File("other/Greet2.pas"), "unit Greet2;\ninterface\nimplementation\nend.\n");
    WriteBytes(folder.File("other/Other.dof"), "[Directories]\n");
    WriteBytes(folder.File("other/defs.inc"), "{ other }");
    const std::vector<TProjectRow> rowsBefore = manager.Rows;
    std::vector<std::string> moved;
    manager.ProjectMoved = [&moved](const std::string& file) { moved.push_back(file); };

    engine.SetFileName(folder.File("other/Other.dpr"));
    engine.InstrumentAction = tia_nothing;
    ASSERT_TRUE(engine.ParserExecute());

    EXPECT_EQ(ReadBytes(ResultsDir + "Other.dof"), "[Directories]\n");
    EXPECT_EQ(ReadBytes(ResultsDir + "defs.inc"), "{ other }");
    EXPECT_EQ(manager.DprFile, Source("MoveProject.dpr"));
    ASSERT_EQ(manager.Rows.size(), rowsBefore.size());
    for (std::size_t i = 0; i < rowsBefore.size(); ++i)
        EXPECT_EQ(manager.Rows[i].Caption, rowsBefore[i].Caption);
    EXPECT_EQ(moved, std::vector<std::string>{ResultsDir + "Other.dpr"});
    const std::string copy = ReadBytes(ResultsDir + "Other.dpr");
    EXPECT_NE(copy.find("Greet2 in '" + folder.File("other/Greet2.pas") + "'"), std::string::npos)
        << copy;
    EXPECT_TRUE(problems.empty());
}
