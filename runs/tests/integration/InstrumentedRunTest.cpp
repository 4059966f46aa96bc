/*
 * Builds fixture Pascal programs with Free Pascal together with the generated runtime unit, runs
 * them, and reads back the numbered profile result files they write in the test's temporary
 * folder. Build copies the fixture, writes the runtime unit for a given highest branch and
 * compiles; ReadResult and Exists then inspect result number N in the same folder. The checks
 * cover per-thread hit counts and exception exits, the import into profile data with branch names,
 * unchanged program output, and file numbering when earlier files exist or when programs end
 * together. They also cover a thread still running at the end and post-mortem history calls. Every
 * test is skipped when fpc is missing.
 */
#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QProcess>

#include "engine/TextLines.h"
#include "engine/Utilities.h"
#include "runs/ProfileData.h"
#include "runs/ProfileFiles.h"
#include "runs/ProfileResultFile.h"
#include "runs/RuntimeUnit.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace fs = std::filesystem;

namespace {

using TBranchTable = std::array<std::int32_t, 12>;

// The hit counts of ProfiledDemo's branches 1 to 12 in each of its threads.
constexpr TBranchTable kMainHits{0, 5, 1, 4, 2, 2, 0, 0, 1, 2, 1, 0};
// The two worker tables differ only at branches 8 and 12; the test sorts on branch 8 to tell the
// workers apart.
constexpr TBranchTable kThreeStepHits{0, 3, 1, 2, 0, 0, 1, 3, 0, 0, 0, 1};
constexpr TBranchTable kSixStepHits{0, 3, 1, 2, 0, 0, 1, 6, 0, 0, 0, 3};

class InstrumentedRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    }

    // Copies the fixture into the folder, writes the runtime unit for
    // `maxHit` and compiles `source` into `exe`.
    std::string Build(const std::string& source, const std::string& exe, std::int32_t maxHit) {
        fs::copy_file(Fixture(source), folder.File(source), fs::copy_options::overwrite_existing);
        // A maxHit of -1 builds a runtime unit that counts nothing, as
        // EmptyProjectIgnoresEveryProbe checks.
        WriteRuntimeUnit(folder.Path(), maxHit, 0);
        std::string output;
        EXPECT_TRUE(CompileProgram(folder.Path(), source, exe, output)) << output;
        return folder.File(exe);
    }

    // Records a failure, without stopping the test, when file `number` is missing or unreadable.
    TProfileResult ReadResult(int number) const {
        TProfileResult result;
        EXPECT_EQ(ReadProfileResultFile(ProfileFileName(folder.Path(), number), result),
                  TProfileReadStatus::Read)
            << number;
        return result;
    }

    bool Exists(int number) const { return fs::exists(ProfileFileName(folder.Path(), number)); }

    TTempFolder folder;
};

TBranchTable Hits(const TProfileThread& thread) {
    // Branches beyond the thread's count stay 0 and any beyond 12 are ignored, so a table can be
    // compared whatever the thread holds.
    TBranchTable hits{};
    for (std::size_t index = 0; index < hits.size() && index < thread.Branches.size(); ++index)
        hits[index] = thread.Branches[index].Hits;
    return hits;
}

// Every branch closed only by its own exit, except those named.
void ExpectAbnormalExits(const TProfileThread& thread,
                         const std::vector<std::array<std::int32_t, 3>>& branchCountTarget) {
    // Each triple is {branch, exception count, target}. Branches not named must show 0 and 0, and
    // a branch named twice takes its last triple. A target of -1 marks a branch still open at the
    // end.
    for (std::size_t index = 0; index < thread.Branches.size(); ++index) {
        const auto branch = static_cast<std::int32_t>(index + 1);
        std::int32_t count = 0;
        std::int32_t target = 0;
        for (const auto& [b, c, t] : branchCountTarget)
            if (b == branch) count = c, target = t;
        EXPECT_EQ(thread.Branches[index].Excepts, count) << "branch " << branch;
        EXPECT_EQ(thread.Branches[index].ExceptTarget, target) << "branch " << branch;
    }
}

class TOneUnit : public IBranchOwners {
  public:
    // Puts every branch in the one program file and leaves the int argument untouched.
    std::optional<std::string> UnitOfBranch(std::int32_t, int&) override {
        return "ProfiledDemo.dpr";
    }
};

class TNoReport : public IProfileReadReport {
  public:
    // Any read error during Import fails the test.
    void ShowReadError(const std::string& text) override { ADD_FAILURE() << text; }
};

}  // namespace

TEST_F(InstrumentedRunTest, CountsEveryBranchPerThread) {
    const std::string exe = Build("ProfiledDemo.dpr", "ProfiledDemo.exe", 12);
    // A stale file under the next number must be gone after the run: the program writes number 1
    // and deletes number 2.
    WriteBytes(ProfileFileName(folder.Path(), 2), "stale");
    const TCapturedRun run = RunCaptured(QString::fromStdString(exe), {});
    ASSERT_TRUE(run.Started);
    // The fixture ends with exit code 3, yet its result file is still written.
    EXPECT_EQ(run.ExitCode, 3) << run.Output;
    EXPECT_FALSE(Exists(2));

    const TProfileResult result = ReadResult(1);
    EXPECT_EQ(result.MaxHit, 12);
    EXPECT_EQ(result.ProgramPath, exe);
    EXPECT_EQ(result.ProgramDate, FileDate(exe));
    ASSERT_EQ(result.Threads.size(), 3u);
    const TProfileThread& main = result.Threads[0];
    // The first thread is the main one, whose id equals the process id.
    EXPECT_EQ(main.ThreadId, run.ProcessId);
    EXPECT_EQ(main.FirstBranch, 11);
    EXPECT_EQ(Hits(main), kMainHits);
    // Branch 5 is left by its exception and closed by branch 6's exit; branch 9
    // is still open when Halt ends the program.
    ExpectAbnormalExits(main, {{5, 2, 6}, {9, 1, -1}});
    // Branches[10] holds branch 11.
    EXPECT_GE(main.Branches[10].Time, 20) << "branch 11 sleeps 30 ms";

    std::vector<TProfileThread> workers(result.Threads.begin() + 1, result.Threads.end());
    // Sorting by branch 8's hits puts the three-step worker first, whatever order the threads were
    // written in.
    std::sort(workers.begin(), workers.end(),
              [](const auto& a, const auto& b) { return a.Branches[7].Hits < b.Branches[7].Hits; });
    EXPECT_EQ(Hits(workers[0]), kThreeStepHits);
    EXPECT_EQ(Hits(workers[1]), kSixStepHits);
    std::set<std::int32_t> ids{main.ThreadId};
    for (const TProfileThread& worker : workers) {
        EXPECT_EQ(worker.FirstBranch, 7);
        ExpectAbnormalExits(worker, {});
        ids.insert(worker.ThreadId);
    }
    // Three distinct ids mean no two threads share a record.
    EXPECT_EQ(ids.size(), 3u);

    WriteBytes(
        folder.File("__n_.qv"),
        BranchNameBytes({"Uncalled", "Factorial", "Factorial", "Factorial", "Fails", "Guarded",
                         "TWorker.Execute", "Step", "Finish", "(Unit-Init)", "Pause", "Step"}));
    TOneUnit owners;
    TNoReport report;
    TProfileData data;
    data.Import({ProfileFileName(folder.Path(), 1)}, folder.File("__n_.qv"), owners, report);
    std::int64_t hits = 0;
    std::int64_t time = 0;
    EXPECT_TRUE(data.InfoAboutBranch(2, hits, time));
    // Hits are summed over the threads: branch 2 has 5 in main and 3 in each worker, 11 in all.
    EXPECT_EQ(hits, 11);
    EXPECT_TRUE(data.InfoAboutBranch(1, hits, time));
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(data.Entries()[6].RoutineName, "TWorker.Execute");
}

// The oracle is the same program without its probes and the runtime unit,
// taken out line by line by the test itself.
TEST_F(InstrumentedRunTest, ProbesChangeNothingTheProgramComputes) {
    const std::string exe = Build("UnchangedByProbes.dpr", "Instrumented.exe", 2);
    std::vector<std::string> plain;
    for (const std::string& line : ReadTextLines(Fixture("UnchangedByProbes.dpr"))) {
        // Drops the probe lines and removes the runtime unit from the uses list; 9 is the length
        // of "_Instr_, ".
        if (line.find("__i_") != std::string::npos || line.find("__e_") != std::string::npos)
            continue;
        const std::size_t unit = line.find("_Instr_, ");
        plain.push_back(unit == std::string::npos ? line
                                                  : line.substr(0, unit) + line.substr(unit + 9));
    }
    WriteTextLines(folder.File("Plain.dpr"), plain);
    std::string output;
    ASSERT_TRUE(CompileProgram(folder.Path(), "Plain.dpr", "Plain.exe", output)) << output;
    // The plain program's exit code and output are the expectation for the instrumented build.
    const TCapturedRun expected = RunCaptured(QString::fromStdString(folder.File("Plain.exe")), {});
    ASSERT_EQ(expected.ExitCode, 0) << expected.Output;

    const TCapturedRun run = RunCaptured(QString::fromStdString(exe), {});
    EXPECT_EQ(run.ExitCode, expected.ExitCode);
    EXPECT_EQ(run.Output, expected.Output);
    const TProfileResult result = ReadResult(1);
    ASSERT_EQ(result.Threads.size(), 1u);
    // With maxHit 2 the result holds branches 1 and 2, each entered three times.
    EXPECT_EQ(result.Threads[0].Branches[0].Hits, 3);
    EXPECT_EQ(result.Threads[0].Branches[1].Hits, 3);
}

TEST_F(InstrumentedRunTest, EmptyProjectIgnoresEveryProbe) {
    // With nothing to count, a result file is still written, holding no threads.
    const std::string exe = Build("ProfiledDemo.dpr", "ProfiledDemo.exe", -1);
    const TCapturedRun run = RunCaptured(QString::fromStdString(exe), {});
    EXPECT_EQ(run.ExitCode, 3) << run.Output;
    const TProfileResult result = ReadResult(1);
    EXPECT_EQ(result.MaxHit, -1);
    EXPECT_TRUE(result.Threads.empty());
}

TEST_F(InstrumentedRunTest, TakesTheFirstFreeNumberAndDeletesTheNext) {
    const std::string exe = Build("Together.dpr", "Together.exe", 1);
    // go already exists, so each run goes straight on.
    WriteBytes(folder.File("go"), "");
    WriteBytes(ProfileFileName(folder.Path(), 1), "one");
    WriteBytes(ProfileFileName(folder.Path(), 3), "three");
    const QStringList go{QString::fromStdString(folder.File("go"))};
    // Numbers 1 and 3 are taken: the run writes 2, the first free number, and deletes 3, the next
    // one.
    EXPECT_EQ(RunCaptured(QString::fromStdString(exe), go).ExitCode, 0);
    EXPECT_EQ(ReadResult(2).Threads.size(), 1u);
    EXPECT_FALSE(Exists(3));

    WriteBytes(ProfileFileName(folder.Path(), 4), "four");
    // Now 1 and 2 are taken and 4 is stale, so the run writes 3 and deletes 4.
    EXPECT_EQ(RunCaptured(QString::fromStdString(exe), go).ExitCode, 0);
    EXPECT_EQ(ReadResult(3).Threads.size(), 1u);
    EXPECT_FALSE(Exists(4));
    // File 1 is never rewritten.
    EXPECT_EQ(ReadBytes(ProfileFileName(folder.Path(), 1)), "one");
}

TEST_F(InstrumentedRunTest, ProgramsEndingTogetherGetTheirOwnNumbers) {
    const std::string exe = Build("Together.dpr", "Together.exe", 1);
    std::vector<std::unique_ptr<QProcess>> copies;
    std::set<std::int32_t> pids;
    // All six start before go exists, so they wait and then end at nearly the same time once it is
    // written.
    for (int copy = 0; copy < 6; ++copy) {
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->start(QString::fromStdString(exe),
                             {QString::fromStdString(folder.File("go"))});
        ASSERT_TRUE(copies.back()->waitForStarted());
        pids.insert(static_cast<std::int32_t>(copies.back()->processId()));
    }
    WriteBytes(folder.File("go"), "");
    for (auto& copy : copies)
        EXPECT_TRUE(copy->waitForFinished());

    std::set<std::int32_t> writers;
    for (int number = 1; number <= 6; ++number) {
        const TProfileResult result = ReadResult(number);
        if (result.Threads.size() == 1) writers.insert(result.Threads[0].ThreadId);
    }
    // Each process wrote a file of its own: the thread ids found in files 1 to 6 are exactly the
    // six process ids, and no seventh file appears.
    EXPECT_EQ(writers, pids);
    EXPECT_FALSE(Exists(7));
}

// The worker is still inside its branches, and most likely inside a probe,
// when the main thread writes the result: the file holds whole probes only,
// and the worker's later probes touch no released memory.
TEST_F(InstrumentedRunTest, AThreadStillRunningAtTheEndIsClosedCleanly) {
    const std::string exe = Build("Lingering.dpr", "Lingering.exe", 3);
    // Each run takes the next free number, so run N reads file N.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(RunCaptured(QString::fromStdString(exe), {}).ExitCode, 0);
        const TProfileResult result = ReadResult(run);
        ASSERT_EQ(result.Threads.size(), 2u);
        const TProfileThread& worker = result.Threads[1];
        EXPECT_EQ(worker.FirstBranch, 1);
        EXPECT_EQ(worker.Branches[0].Hits, 1);
        EXPECT_EQ(worker.Branches[0].Excepts, 1);
        // Branch 1 is still open when the result is written.
        EXPECT_EQ(worker.Branches[0].ExceptTarget, -1);
        const TBranchCounts& tick = worker.Branches[1];
        // Tick ran at least a thousand times before the end.
        EXPECT_GE(tick.Hits, 1000);
        // Tick is either closed by its own exit or still open and closed at the end.
        EXPECT_EQ(tick.ExceptTarget, tick.Excepts == 0 ? 0 : -1);
        EXPECT_LE(tick.Excepts, 1);
        ExpectAbnormalExits(result.Threads[0], {});
    }
}

TEST_F(InstrumentedRunTest, PostMortemCallsReachTheHistoryUnit) {
    // The history unit as the demo ships it, for users to adapt.
    fs::copy_file(fs::path(WK_DEMO_SOURCE) / "FHistory.pas", folder.File("FHistory.pas"));
    // No branches are counted here; only the history calls are checked.
    const std::string exe = Build("TracedDemo.dpr", "TracedDemo.exe", -1);
    EXPECT_EQ(RunCaptured(QString::fromStdString(exe), {}).ExitCode, 0);
    EXPECT_EQ(ReadBytes(folder.File("FHistory.log")),
              "enter Twice(21, x, True)\nleave Twice\nenter Quiet()\n"
              "enter Twice(1, inner, False)\nleave Twice\nleave Quiet\n");
}
