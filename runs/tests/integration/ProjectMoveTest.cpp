// Formatting a project into the results folder: the project file follows
// with its support files, each unit's entry points at its formatted copy,
// and Free Pascal compiles the project there.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PasPPrint.h"
#include "PascalScanner.h"
#include "ProjectManager.h"
#include "RunsTestSupport.h"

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

    std::string output;
    EXPECT_TRUE(CompileProgram(ResultsDir, "MoveProject.dpr", "MoveProject.exe", output)) << output;
    const TCapturedRun run =
        RunCaptured(QString::fromStdString(ResultsDir + "MoveProject.exe"), {});
    EXPECT_EQ(run.Output, "hello 42\n");
}
