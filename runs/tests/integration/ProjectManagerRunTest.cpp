// A whole instrumented run of a small multi-unit project: instrumented through
// the project manager, compiled by Free Pascal with the generated runtime
// unit, run, and its result file read back; then de-instrumented.

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/PasPPrint.h"
#include "runs/BranchNameFile.h"
#include "runs/ProfileFiles.h"
#include "runs/ProfileResultFile.h"
#include "runs/ProjectManager.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The units handed to the manager, and the ones FormattedOriginals formats again.
const std::vector<std::string> kUnits = {"Work.pas", "Workers.pas"};

class ProjectManagerRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
        CopyProfProject(folder);
        // The processed units overwrite the folder's own files, which the compile and the final
        // comparison read.
        engine.Options.OverwritePAS = true;
        manager.OpenProject(folder.File("ProfProject.dpr"), Files(kUnits), false);
        manager.SelectAll();
    }

    std::vector<std::string> Files(const std::vector<std::string>& names) const {
        std::vector<std::string> files;
        for (const std::string& name : names)
            files.push_back(folder.File(name));
        return files;
    }

    void CompileAndRun() {
        std::string output;
        ASSERT_TRUE(CompileProgram(folder.Path(), "ProfProject.dpr", "ProfProject.exe", output))
            << output;
        // The working directory is the project folder, where the result files are looked up.
        const TCapturedRun run = RunCaptured(QString::fromStdString(folder.File("ProfProject.exe")),
                                             {}, QString::fromStdString(folder.Path()));
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
    }

    // Compiles the project and runs it; the run's result file, read back.
    TProfileResult BuildAndRun() {
        CompileAndRun();
        TProfileResult result;
        // The folder is fresh for each test, so the run's file is number 1.
        EXPECT_EQ(ReadProfileResultFile(ProfileFileName(folder.Path(), 1), result),
                  TProfileReadStatus::Read);
        return result;
    }

    // The branches named `routine` in the branch-name file, in number order.
    std::vector<std::int32_t> BranchesOf(const std::string& routine) const {
        // Reads the branch-name file that instrumenting writes; the loop stops at max_hit, so call
        // this only while the project is instrumented.
        TBranchNameFile names;
        EXPECT_TRUE(names.Open(folder.File("__n_.qv")));
        std::vector<std::int32_t> branches;
        for (std::int32_t branch = 1; branch <= manager.max_hit; ++branch)
            if (names.RoutineName(branch) == routine) branches.push_back(branch);
        return branches;
    }

    // The texts of the units formatted from the fixtures without instrumentation
    // (and without the generated comment blocks, which only formatting writes).
    std::map<std::string, std::string> FormattedOriginals() {
        TTempFolder plain;
        // A separate folder and engine are used, so formatting the fixtures touches neither the
        // project nor the manager's engine.
        TPasPPrint formatter;
        formatter.Options.OverwritePAS = true;
        formatter.Options.Header = false;
        formatter.Options.FHeader = false;
        std::map<std::string, std::string> texts;
        for (const std::string& unit : kUnits) {
            fs::copy_file(Fixture("ProfProject/" + unit), plain.File(unit));
            formatter.SetFileName(plain.File(unit));
            // ParserExecute rewrites the file in place, and its new text becomes the expectation.
            EXPECT_TRUE(formatter.ParserExecute()) << unit;
            texts[unit] = ReadBytes(plain.File(unit));
        }
        return texts;
    }

    void ExpectDeinstrumentingGivesTheFormattedOriginals(TIA removal) {
        // Selects every unit again before the removal.
        manager.SelectAll();
        manager.ProcessSelected(removal);
        for (const auto& [unit, text] : FormattedOriginals())
            EXPECT_EQ(ReadBytes(folder.File(unit)), text) << unit;
    }

    TTempFolder folder;
    TPasPPrint engine;
    TProjectManager manager{engine};
};

const TProfileThread& ThreadWithHits(const std::vector<TProfileThread>& threads,
                                     std::int32_t branch, std::int32_t hits) {
    for (const TProfileThread& thread : threads)
        if (thread.Branches.at(static_cast<std::size_t>(branch - 1)).Hits == hits) return thread;
    // With no match, a failure is recorded and the first thread is returned so the test can go on;
    // `threads` must not be empty.
    ADD_FAILURE() << "no thread entered branch " << branch << " " << hits << " times";
    return threads.front();
}

std::int32_t Hits(const TProfileThread& thread, std::int32_t branch) {
    // Branch numbers start at 1, and at() throws for a branch beyond the thread's count.
    return thread.Branches.at(static_cast<std::size_t>(branch - 1)).Hits;
}

}  // namespace

TEST_F(ProjectManagerRunTest, BlockLevelCountsEveryBranchPerThread) {
    manager.ProcessSelected(tia_instrument);
    // Work.pas takes branches 1 to 9 and Workers.pas takes 10 to 15, so max_hit is 15.
    ASSERT_EQ(manager.GetBranchRange("Work.pas"), std::make_pair(1, 9));
    ASSERT_EQ(manager.GetBranchRange("Workers.pas"), std::make_pair(10, 15));
    EXPECT_EQ(manager.max_hit, 15);
    EXPECT_TRUE(manager.RuntimeUnitAdded);

    const TProfileResult result = BuildAndRun();
    EXPECT_EQ(result.MaxHit, 15);
    ASSERT_EQ(result.Threads.size(), 3u);
    const TProfileThread& main = result.Threads[0];

    const std::vector<std::int32_t> uncalled = BranchesOf("Uncalled");
    const std::vector<std::int32_t> factorial = BranchesOf("Factorial");
    const std::vector<std::int32_t> fails = BranchesOf("Fails");
    const std::vector<std::int32_t> execute = BranchesOf("TWorker.Execute");
    const std::vector<std::int32_t> step = BranchesOf("Step");
    ASSERT_EQ(uncalled.size(), 1u);
    ASSERT_EQ(factorial.size(), 3u);
    ASSERT_EQ(fails.size(), 1u);
    ASSERT_EQ(execute.size(), 2u);
    ASSERT_EQ(step.size(), 2u);

    for (const TProfileThread& thread : result.Threads)
        EXPECT_EQ(Hits(thread, uncalled[0]), 0);
    // Factorial(5): five entries, the recursion ends once and goes on four times.
    EXPECT_EQ(Hits(main, factorial[0]), 5);
    EXPECT_EQ(Hits(main, factorial[1]), 1);
    EXPECT_EQ(Hits(main, factorial[2]), 4);
    // Fails is left by its exception both times it runs; nothing else is.
    EXPECT_EQ(Hits(main, fails[0]), 2);
    for (std::int32_t branch = 1; branch <= 15; ++branch)
        EXPECT_EQ(main.Branches[static_cast<std::size_t>(branch - 1)].Excepts,
                  branch == fails[0] ? 2 : 0)
            << branch;

    const std::vector<TProfileThread> workers(result.Threads.begin() + 1, result.Threads.end());
    // The second Execute branch tells the workers apart: 3 hits in one, 6 in the other.
    const TProfileThread& three = ThreadWithHits(workers, execute[1], 3);
    const TProfileThread& six = ThreadWithHits(workers, execute[1], 6);
    EXPECT_EQ(Hits(three, execute[0]), 1);
    EXPECT_EQ(Hits(three, step[0]), 3);
    EXPECT_EQ(Hits(three, step[1]), 1);
    EXPECT_EQ(Hits(six, execute[0]), 1);
    EXPECT_EQ(Hits(six, step[0]), 6);
    EXPECT_EQ(Hits(six, step[1]), 3);
    // Execute runs only in the workers.
    EXPECT_EQ(Hits(main, execute[0]), 0);

    ExpectDeinstrumentingGivesTheFormattedOriginals(tia_deinstrument);
    // De-instrumenting clears the branch count and deletes the result file.
    EXPECT_EQ(manager.max_hit, -1);
    EXPECT_FALSE(fs::exists(ProfileFileName(folder.Path(), 1)));
}

TEST_F(ProjectManagerRunTest, FunctionLevelCountsRoutineEntries) {
    // InstrumentType 1 gives each routine a single branch, as the size check below requires; 9
    // branches in all here.
    engine.Options.InstrumentType = 1;
    manager.ProcessSelected(tia_instrument);
    EXPECT_EQ(manager.max_hit, 9);
    const TProfileResult result = BuildAndRun();
    ASSERT_EQ(result.Threads.size(), 3u);
    const TProfileThread& main = result.Threads[0];
    const std::map<std::string, std::int32_t> mainHits = {
        {"Uncalled", 0}, {"Factorial", 5}, {"Fails", 2},          {"Guarded", 2},
        {"RunWork", 1},  {"Step", 0},      {"TWorker.Create", 2}, {"RunWorkers", 1}};
    for (const auto& [routine, hits] : mainHits) {
        const std::vector<std::int32_t> branches = BranchesOf(routine);
        ASSERT_EQ(branches.size(), 1u) << routine;
        EXPECT_EQ(Hits(main, branches[0]), hits) << routine;
    }
    const std::int32_t step = BranchesOf("Step")[0];
    const std::vector<TProfileThread> workers(result.Threads.begin() + 1, result.Threads.end());
    // Called only for the failure it records when no worker entered Step that many times.
    ThreadWithHits(workers, step, 3);
    ThreadWithHits(workers, step, 6);

    ExpectDeinstrumentingGivesTheFormattedOriginals(tia_deinstrument);
}

TEST_F(ProjectManagerRunTest, PostMortemCallsReachTheHistoryUnit) {
    // The user's project lists its history unit first, as a project that
    // shows the history form does; the unit (the demo's, as it ships) brings
    // the thread driver.
    fs::copy_file(fs::path(WK_DEMO_SOURCE) / "FHistory.pas", folder.File("FHistory.pas"));
    std::string project = ReadBytes(folder.File("ProfProject.dpr"));
    // 5 is the length of "uses\n"; FHistory becomes the first unit used.
    project.replace(project.find("uses\n"), 5, "uses\n  FHistory,\n");
    WriteBytes(folder.File("ProfProject.dpr"), project);
    manager.ProcessSelected(tia_postmortem);
    CompileAndRun();
    // The workers' lines interleave with each other; the main thread's come in order.
    std::istringstream log(ReadBytes(folder.File("FHistory.log")));
    std::string line;
    std::vector<std::string> mainLines;
    int steps = 0;
    while (std::getline(log, line)) {
        // Step and Execute lines come from the workers and interleave, so they are only counted;
        // "enter Step(" appears 3 plus 6 times.
        if (line.find("Step") != std::string::npos || line.find("Execute") != std::string::npos) {
            steps += line.starts_with("enter Step(") ? 1 : 0;
            continue;
        }
        mainLines.push_back(line);
    }
    EXPECT_EQ(steps, 9);
    // Fails has enter lines but no leave lines, because it is left by its exception; Guarded's
    // leave follows directly.
    const std::vector<std::string> expected = {
        "enter RunWork()",         "enter Factorial(5)",      "enter Factorial(4)",
        "enter Factorial(3)",      "enter Factorial(2)",      "enter Factorial(1)",
        "leave Factorial",         "leave Factorial",         "leave Factorial",
        "leave Factorial",         "leave Factorial",         "enter Guarded()",
        "enter Fails()",           "leave Guarded",           "enter Guarded()",
        "enter Fails()",           "leave Guarded",           "leave RunWork",
        "enter RunWorkers()",      "enter TWorker.Create(3)", "leave TWorker.Create",
        "enter TWorker.Create(6)", "leave TWorker.Create",    "leave RunWorkers"};
    EXPECT_EQ(mainLines, expected);

    // The post-mortem removal must also give back the formatted originals.
    ExpectDeinstrumentingGivesTheFormattedOriginals(tia_removepostmortem);
}
