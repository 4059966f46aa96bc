/*
 * Runs a test child program through the process runner and checks captured output, exit codes,
 * failed starts, where bare program names are looked up, and how the wait behaves. The first
 * argument picks what the child does: print, many, exit or wait. TRunLog hooks the runner's
 * callbacks, so one test sees the output and the events in the order they came. A child told to
 * "wait" blocks until a file appears, so each test that leaves one running ends it through
 * ReleaseChild.
 */
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <QFile>

#include "engine/Utilities.h"
#include "runs/ChildProcess.h"
#include "runs/RunAndWait.h"
#include "runs/RunProcess.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

// Every event of a runner, in the order it came.
struct TRunLog {
    // The completion event records how much output had arrived by then. "complete after 19"
    // therefore proves that every character came before completion.
    explicit TRunLog(TRunProcess& runner) {
        runner.OnRedirectChar = [this](char ch) { Output += ch; };
        runner.OnError = [this](const QString& msg) {
            Events.push_back("error " + msg.toStdString());
        };
        runner.OnComplete = [this] {
            Events.push_back("complete after " + std::to_string(Output.size()));
        };
    }
    std::string Output;
    std::vector<std::string> Events;
};

// The child is alive and not merely waiting to be reaped.
bool IsRunning(qint64 pid) {
    // Reads the first three fields of the stat line: the pid, the name and the one-letter state. A
    // process that is fully gone has no such file, so the read fails and the answer is false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    stat >> pidText >> name >> state;
    return stat && state != "Z";
}

// Lets a child in "wait" mode end and waits until it took the file away: a
// child left running would hold the test's output open.
void ReleaseChild(const std::string& go) {
    // Polling every 5 ms until the file is gone means the child has reached its end and let go of
    // what it held open.
    WriteBytes(go, "");
    while (std::filesystem::exists(go))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void MakeExecutable(const std::string& path) {
    // A copy of the test child under a new name, so that a bare name can point at a real program.
    QFile::copy(TestChild(), QString::fromStdString(path));
}

}  // namespace

TEST(RunProcess, CapturedOutputArrivesInOrderThroughOneChannel) {
    TRunProcess runner;
    TRunLog log(runner);
    runner.Program = TestChild();
    runner.Arguments = {"print", "one", "two", "three", "four"};
    ASSERT_TRUE(runner.Execute());
    EXPECT_EQ(log.Output, "one\ntwo\nthree\nfour\n");
    // The four lines are 4 + 4 + 6 + 5 characters, which makes 19, and completion is reported
    // once, after all of them.
    EXPECT_EQ(log.Events, std::vector<std::string>{"complete after 19"});
    EXPECT_EQ(runner.LastError(), 0);
    // Capture switched the show state off: the next run is neither shown nor captured.
    EXPECT_EQ(runner.UseShow, 0);
    ASSERT_TRUE(runner.Execute());
    EXPECT_EQ(log.Output.size(), 19u);
}

TEST(RunProcess, LongOutputIsNeitherLostNorReordered) {
    TRunProcess runner;
    TRunLog log(runner);
    runner.Program = TestChild();
    runner.Arguments = {"many", "300000"};
    ASSERT_TRUE(runner.Execute());
    ASSERT_EQ(log.Output.size(), 300000u);
    // Each index must hold the digit index % 10. The prime step of 9973 samples the whole stream;
    // for example, index 9973 must hold '3'.
    for (std::size_t index = 0; index < log.Output.size(); index += 9973)
        ASSERT_EQ(log.Output[index], '0' + static_cast<char>(index % 10)) << index;
}

TEST(RunProcess, ExitCodesAreReported) {
    for (const int code : {0, 3, 42}) {
        const TCapturedRun run = RunCaptured(TestChild(), {"exit", QString::number(code)});
        EXPECT_TRUE(run.Started);
        EXPECT_EQ(run.ExitCode, code);
    }
}

TEST(RunProcess, FailedStartsAreReportedNotThrown) {
    struct Case {
        QString program;
        std::int32_t error;
        std::string message;
    };
    const Case cases[] = {
        {"", kEmptyCommand, "error Process Command Empty"},
        {"wk-no-such-program", kProgramNotFound,
         "error Process not found: \"wk-no-such-program -v\""},
    };
    for (const Case& c : cases) {
        TRunProcess runner;
        TRunLog log(runner);
        runner.Program = c.program;
        runner.Arguments = {"-v"};
        // A failed start answers false and reports only an error event; no completion event
        // follows.
        EXPECT_FALSE(runner.Execute());
        EXPECT_EQ(runner.LastError(), c.error);
        EXPECT_EQ(log.Events, std::vector<std::string>{c.message});
    }
}

TEST(RunProcess, BareNamesAreFoundBesideTheProgramNeverInTheWorkingFolder) {
    TTempFolder own;
    TTempFolder project;
    MakeExecutable(own.File("wk-own-tool"));
    MakeExecutable(project.File("wk-project-tool"));
    const std::string saved = ProgramFile();
    // The program file need not exist. Only its folder, `own`, is searched for bare names, and the
    // working folder never is.
    SetProgramFile(own.File("wickam"));
    for (const auto& [name, found] : {std::pair{"wk-own-tool", true}, {"wk-project-tool", false}}) {
        TRunProcess runner;
        runner.Program = name;
        runner.Arguments = {"exit", "5"};
        runner.WorkingFolder = QString::fromStdString(project.Path());
        EXPECT_EQ(runner.Execute(), found) << name;
        EXPECT_EQ(runner.ExitCode(), found ? 5 : -1) << name;
    }
    // This line is reached even when the expectations above fail, because EXPECT does not leave
    // the test, so later tests see the real program file again.
    SetProgramFile(saved);
}

TEST(RunProcess, TheWaitPollsTheOwnerUntilTheChildEnds) {
    TTempFolder folder;
    const std::string go = folder.File("go");
    TRunProcess runner;
    TRunLog log(runner);
    int passes = 0;
    runner.OnTaskSwitch = [&] {
        // On the third call the file appears and the child can end. Returning true keeps the wait
        // going until it does.
        if (++passes == 3) WriteBytes(go, "");
        return true;
    };
    runner.Program = TestChild();
    runner.Arguments = {"wait", QString::fromStdString(go)};
    ASSERT_TRUE(runner.Execute());
    EXPECT_GE(passes, 3);
    EXPECT_EQ(runner.ExitCode(), 0);
    EXPECT_EQ(log.Events, std::vector<std::string>{"complete after 0"});
}

TEST(RunProcess, AStoppedWaitLeavesTheChildRunning) {
    TTempFolder folder;
    const std::string go = folder.File("go");
    TRunProcess runner;
    TRunLog log(runner);
    runner.OnTaskSwitch = [] { return false; };
    runner.Program = TestChild();
    runner.Arguments = {"wait", QString::fromStdString(go)};
    // Execute still answers true, because the process started and only the wait was given up.
    ASSERT_TRUE(runner.Execute());
    EXPECT_EQ(log.Events,
              (std::vector<std::string>{"error Force Exit: Process Wait Completion Aborted",
                                        "complete after 0"}));
    EXPECT_TRUE(IsRunning(runner.ProcessId()));
    ReleaseChild(go);
}

TEST(RunProcess, WithoutWaitTheChildRunsOnItsOwn) {
    TTempFolder folder;
    const std::string go = folder.File("go");
    TRunProcess runner;
    runner.UseWait = false;
    runner.Program = TestChild();
    runner.Arguments = {"wait", QString::fromStdString(go)};
    ASSERT_TRUE(runner.Execute());
    EXPECT_GT(runner.ProcessId(), 0);
    // Signal 0 delivers nothing; success only shows that a process with this id exists.
    EXPECT_EQ(::kill(static_cast<pid_t>(runner.ProcessId()), 0), 0);
    ReleaseChild(go);
}

TEST(RunAndWait, AnswersTheWaitsOutcome) {
    TTempFolder folder;
    const std::string go = folder.File("go");
    // The answer is the wait's outcome, not the exit code, so a child exiting with 4 still gives
    // 0.
    EXPECT_EQ(RunAndWait(TestChild(), {"exit", "4"}, kWaitForever), 0u);
    EXPECT_EQ(RunAndWait("wk-no-such-program", {}, kWaitForever),
              static_cast<std::uint32_t>(kProgramNotFound));
    EXPECT_EQ(RunAndWait(TestChild(), {"wait", QString::fromStdString(go)}, 0), kWaitTimeout);
    // The timed-out child still runs: it takes the file away once it appears.
    ReleaseChild(go);
}
