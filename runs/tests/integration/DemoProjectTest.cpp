// The tutorials' demo project keeps what the tours promise: it compiles with
// Free Pascal and ends by itself; its second project-manager row instruments
// to 12 branches and the instrumented program's results can be read; with
// post-mortem code, line 79 of that unit holds a trace call and the run
// writes the call history with arguments. Skipped without fpc.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/PasPPrint.h"
#include "runs/ProfileFiles.h"
#include "runs/ProfileResultFile.h"
#include "runs/ProjectManager.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace fs = std::filesystem;

namespace {

class DemoProjectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
        fs::copy(WK_DEMO_SOURCE, folder.Path(), fs::copy_options::recursive);
        engine.Options.OverwritePAS = true;
        // The units as the tours list them: the default excluded units hide
        // the post-mortem unit FHistory.
        manager.OpenProject(folder.File("demo.dpr"), {"DrawStubs.pas", "Unit1.pas", "Unit2.pas"},
                            false);
        ASSERT_GE(manager.Rows.size(), 2u);
        manager.Rows[1].Selected = true;
    }

    TCapturedRun BuildAndRun() {
        std::string output;
        EXPECT_TRUE(CompileProgram(folder.Path(), "demo.dpr", "demo.exe", output)) << output;
        return RunCaptured(QString::fromStdString(folder.File("demo.exe")), {},
                           QString::fromStdString(folder.Path()));
    }

    TTempFolder folder;
    TPasPPrint engine;
    TProjectManager manager{engine};
};

std::string LineOf(const std::string& text, int number) {
    std::istringstream lines(text);
    std::string line;
    for (int i = 0; i < number && std::getline(lines, line); ++i) {
    }
    return line;
}

}  // namespace

TEST_F(DemoProjectTest, TheSecondRowInstrumentsToTwelveBranchesAndRuns) {
    EXPECT_EQ(manager.Rows[1].Caption, "Unit1.pas");
    manager.ProcessSelected(tia_instrument);
    const TProjectRow& row = manager.Rows[1];
    ASSERT_TRUE(row.Instrumented);
    EXPECT_EQ(row.Module.LastBranch - row.Module.FirstBranch + 1, 12) << row.BranchesText();
    const TCapturedRun run = BuildAndRun();
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    TProfileResult result;
    EXPECT_EQ(ReadProfileResultFile(ProfileFileName(folder.Path(), 1), result),
              TProfileReadStatus::Read);
}

TEST_F(DemoProjectTest, PostMortemCodeShowsAtLine79AndWritesTheHistory) {
    manager.ProcessSelected(tia_postmortem);
    const std::string unit = ReadBytes(folder.File("Unit1.pas"));
    EXPECT_NE(LineOf(unit, 79).find("_wkpm_"), std::string::npos) << LineOf(unit, 79);
    const TCapturedRun run = BuildAndRun();
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const std::string history = ReadBytes(folder.File("FHistory.log"));
    EXPECT_NE(history.find("enter Grade(87)"), std::string::npos) << history;
}
