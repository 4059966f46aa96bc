// Formats a fixed sample of the Free Pascal sources with the Object Pascal
// grammar. Each file runs in a child process with a time limit, so that a
// crash or a hang names its file instead of ending the test. For every file:
// no output is written after an error; a file that formats without error
// keeps its tokens (apart from what the options change) and formatting the
// output again gives the same text with the same routine checksums (the
// comment blocks record them, so a changed checksum adds a history line to an
// unchanged routine). Prints the share of files that format
// without error.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineTestKit.h"
#include "ScannerCorpus.h"
#include "Utilities.h"

namespace {

// Files of the sample: every n-th compilation unit (include files are
// fragments of others), at most this many.
constexpr std::size_t kMaxFiles = 1500;
// Seconds one file may take, both runs together.
constexpr unsigned kSecondsPerFile = 20;

enum TFileOutcome : int { fo_formatted = 0, fo_refused = 1, fo_broken = 2 };

bool IsCompilationUnit(const std::string& file) {
    const std::string lower = LowerCase(file);
    return lower.ends_with(".pas") || lower.ends_with(".pp") || lower.ends_with(".dpr");
}

std::vector<std::string> SampleOfCorpus(const std::string& root) {
    std::vector<std::string> units;
    for (const std::string& file : ListPascalSources(root))
        if (IsCompilationUnit(file)) units.push_back(file);
    const std::size_t stride = units.size() / kMaxFiles + 1;
    std::vector<std::string> sample;
    for (std::size_t i = 0; i < units.size(); i += stride)
        sample.push_back(units[i]);
    return sample;
}

// The checksums of the routines of one parse, in order.
class TChecksumRecorder : public IMetricsStore {
  public:
    void StoreFunctionInfo(const TRoutineMetrics& metrics) override {
        Checksums.push_back(metrics.Routine + " " + metrics.Checksum);
    }
    std::vector<std::string> Checksums;
};

// Runs in the child: formats `file` (output to a fresh results folder), then
// the output again, and checks what a run must keep. Prints what is wrong.
TFileOutcome CheckFile(const std::string& file) {
    TCorpusEngine run;
    TPasPPrint& engine = run.Engine;
    const TTempFolder& folder = run.Folder;
    const TRecordingWarningList& warnings = run.Warnings;
    TChecksumRecorder firstRun;
    engine.Metrics = &firstRun;
    engine.SetFileName(file);
    if (!engine.ParserExecute()) {
        if (FileExists(engine.OutFile)) {
            std::printf("%s: written although the parse failed\n", file.c_str());
            return fo_broken;
        }
        return fo_refused;
    }
    if (ComparableTokens(engine.OutFile, engine.Options) !=
        ComparableTokens(file, engine.Options)) {
        std::printf("%s: tokens differ after formatting\n", file.c_str());
        return fo_broken;
    }
    const std::string first = ReadTextFile(engine.OutFile);
    const std::string copy = folder / ("again/" + std::filesystem::path(file).filename().string());
    WriteTextFile(copy, first);
    // The copy finds its include files beside the original.
    LibPath = std::filesystem::path(file).parent_path().string();
    TChecksumRecorder secondRun;
    engine.Metrics = &secondRun;
    engine.SetFileName(copy);
    if (!engine.ParserExecute() || ReadTextFile(engine.OutFile) != first) {
        std::printf("%s: a second run changed the output\n%s", file.c_str(),
                    warnings.AllText().c_str());
        return fo_broken;
    }
    if (secondRun.Checksums != firstRun.Checksums) {
        std::printf("%s: a second run changed routine checksums\n", file.c_str());
        return fo_broken;
    }
    return fo_formatted;
}

TEST(GrammarCorpus, TheFreePascalSourcesFormatSafely) {
    const std::string root = FpcSourceRoot();
    if (root.empty())
        GTEST_SKIP() << "No Free Pascal sources: install the Debian package fpc-source or set "
                        "WK_FPC_SOURCE to their folder.";
    const std::vector<std::string> files = SampleOfCorpus(root);
    ASSERT_FALSE(files.empty()) << "no Pascal sources below " << root;
    std::size_t formatted = 0;
    int failures = 0;
    for (const std::string& file : files) {
        std::fflush(stdout);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            ::alarm(kSecondsPerFile);
            const TFileOutcome outcome = CheckFile(file);
            std::fflush(stdout);
            ::_exit(outcome);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == fo_formatted) ++formatted;
        if (WIFEXITED(status) && WEXITSTATUS(status) <= fo_refused) continue;
        if (WIFSIGNALED(status))
            ADD_FAILURE() << file << ": "
                          << (WTERMSIG(status) == SIGALRM ? "no end within the time limit"
                                                          : "the process died");
        else
            ADD_FAILURE() << file << ": see the line above";
        ++failures;
    }
    std::printf("%zu of %zu files (%.1f%%) formatted without error; %d broke a rule\n", formatted,
                files.size(),
                100.0 * static_cast<double>(formatted) / static_cast<double>(files.size()),
                failures);
}

}  // namespace
