// Formats a fixed sample of the Free Pascal sources under each option set of
// the format oracle (defaults with the generated comment blocks, be_add,
// be_remove, 40 columns, be_remove with empty statements kept) and holds
// every output to its rules: the tokens of the source kept (read by the
// test's own tokenizer), no line ending in a blank, and a second run over a
// fresh copy of the outputs giving the same bytes. The include files a unit
// reads are checked like the unit. It also counts the lines that end in a
// blank (none may) and the conditional directives that stood after code on
// their line and start a line of the output (none may: a directive after a
// routine heading then reads as the next routine's).
//
// The sample: every n-th compilation unit of the sources, and the Delphi-mode
// units of the packages that read include files and hold directives between
// their routines. Each unit is copied with its include files into a folder of
// the test's own first: the system's files are only read. Each file runs in a
// child process, so that a crash or a hang names its file instead of ending
// the test; a hang can only be the formatter's, so each of its runs has a
// limit of processor time, with room for a machine many times slower, and
// the checks around the runs have none. Prints the counts checked, per
// option set the share of files that format without error, and the
// processor time of the formatter's runs and of the checks.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Utilities.h"
#include "engine/fuzz/FormatOracle.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/EngineTestKit.h"
#include "engine/tests/support/IncludeTree.h"

namespace fs = std::filesystem;

namespace {

// Compilation units of the sample: every n-th, at most this many (include
// files are fragments of others).
constexpr std::size_t kMaxFiles = 1500;
// The Delphi-mode units with includes, every n-th of them, at most this many
// and each at most this large.
constexpr std::size_t kMaxIncludeUnits = 40;
constexpr std::uintmax_t kMaxIncludeUnitBytes = 200000;
// Processor seconds one run of the formatter may take. The largest file of
// the sources takes one or two seconds a run on a busy machine; the limit
// only ends a hang.
constexpr rlim_t kSecondsPerRun = 120;

constexpr std::size_t kSets = 5;
// Files checked at the same time, each in a child process of its own.
constexpr std::size_t kChildren = 3;

// What a child reports for one option set.
struct TSetCounts {
    std::size_t Formatted = 0;
    std::size_t Broken = 0;
    std::size_t FilesCompared = 0;
    std::size_t TokensCompared = 0;
    std::size_t LinesChecked = 0;
    std::size_t BlankLineEnds = 0;
    std::size_t DirectivesMoved = 0;
    std::size_t Reruns = 0;

    void Add(const TSetCounts& other) {
        Formatted += other.Formatted;
        Broken += other.Broken;
        FilesCompared += other.FilesCompared;
        TokensCompared += other.TokensCompared;
        LinesChecked += other.LinesChecked;
        BlankLineEnds += other.BlankLineEnds;
        DirectivesMoved += other.DirectivesMoved;
        Reruns += other.Reruns;
    }
};
using TFileCounts = std::array<TSetCounts, kSets>;

// What a child reports for its file.
struct TFileReport {
    TFileCounts Counts{};
    double RunSeconds = 0;    // processor time of the formatter's runs
    double CheckSeconds = 0;  // of the oracle's checks, the runs included
    double LongestRunSeconds = 0;
};

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double ProcessorSeconds(const rusage& usage) {
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double OwnProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return ProcessorSeconds(usage);
}

// Holds each run of the formatter in this process to kSecondsPerRun of
// processor time (a run that takes longer ends the process with SIGXCPU)
// and sums the time the runs took. Between the runs there is no limit.
class TRunLimit final : public IEngineRunWatch {
  public:
    void RunStarts() override {
        Started = OwnProcessorSeconds();
        SetLimit(static_cast<rlim_t>(Started) + 1 + kSecondsPerRun);
    }

    void RunEnded() override {
        const double took = OwnProcessorSeconds() - Started;
        Report.RunSeconds += took;
        Report.LongestRunSeconds = std::max(Report.LongestRunSeconds, took);
        SetLimit(RLIM_INFINITY);
    }

    TFileReport Report;

  private:
    // The soft limit, never above the hard one (RLIM_INFINITY is the largest
    // value).
    static void SetLimit(rlim_t seconds) {
        rlimit limit{};
        ::getrlimit(RLIMIT_CPU, &limit);
        limit.rlim_cur = std::min(seconds, limit.rlim_max);
        ::setrlimit(RLIMIT_CPU, &limit);
    }

    double Started = 0;
};

// A child process at work on a file; its counts come through Pipe.
struct TChild {
    std::string File;
    int Pipe;
};

bool IsCompilationUnit(const std::string& file) {
    const std::string lower = LowerCase(file);
    return lower.ends_with(".pas") || lower.ends_with(".pp") || lower.ends_with(".dpr");
}

std::vector<std::string> EveryNth(const std::vector<std::string>& files, std::size_t most) {
    const std::size_t stride = files.size() / most + 1;
    std::vector<std::string> sample;
    for (std::size_t i = 0; i < files.size(); i += stride)
        sample.push_back(files[i]);
    return sample;
}

bool StartsRoutine(std::string_view line) {
    for (const std::string_view word :
         {"procedure ", "function ", "constructor ", "destructor ", "class ", "operator "})
        if (line.starts_with(word)) return true;
    return false;
}

// A compiler directive stands between the routines: a line of the
// implementation section that begins with "{$" and a routine heading after it.
bool HasDirectiveBetweenRoutines(const std::string& lowerText) {
    bool afterDirective = false;
    std::size_t start = lowerText.find("\nimplementation");
    while (start != std::string::npos && start < lowerText.size()) {
        std::size_t end = lowerText.find('\n', start + 1);
        if (end == std::string::npos) end = lowerText.size();
        std::string_view line(lowerText.data() + start + 1, end - start - 1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (afterDirective && StartsRoutine(line)) return true;
        if (line.starts_with("{$")) afterDirective = true;
        start = end;
    }
    return false;
}

bool IsDelphiUnitWithIncludes(const std::string& file) {
    std::error_code error;
    if (LowerCase(file).find("/packages/") == std::string::npos || !IsCompilationUnit(file) ||
        fs::file_size(file, error) > kMaxIncludeUnitBytes || error)
        return false;
    const std::string text = ReadTextFile(file);
    std::string lower = LowerCase(text);
    std::erase(lower, '\r');
    return lower.find("{$mode delphi") != std::string::npos && !IncludedNames(text).empty() &&
           HasDirectiveBetweenRoutines(lower);
}

struct TSample {
    std::vector<std::string> Files;
    std::size_t IncludeUnits = 0;  // Delphi-mode units with includes among them
};

TSample SampleOfCorpus(const std::string& root) {
    std::vector<std::string> units;
    std::vector<std::string> includeUnits;
    for (const std::string& file : ListPascalSources(root)) {
        if (!IsCompilationUnit(file)) continue;
        units.push_back(file);
        if (IsDelphiUnitWithIncludes(file)) includeUnits.push_back(file);
    }
    TSample sample;
    sample.Files = EveryNth(units, kMaxFiles);
    for (const std::string& file : EveryNth(includeUnits, kMaxIncludeUnits)) {
        if (std::find(sample.Files.begin(), sample.Files.end(), file) != sample.Files.end())
            continue;
        sample.Files.push_back(file);
        ++sample.IncludeUnits;
    }
    return sample;
}

// Runs in the child: copies `file` with its includes, checks it under every
// option set, prints what is wrong and writes its counts to `report`.
bool CheckFile(const std::string& root, const std::string& file, int report) {
    TTempFolder folder;
    const std::string unit = CopyWithIncludes(root, file, folder / "tree");
    TRunLimit limit;
    bool kept = true;
    const auto sets = OracleOptionSets();
    for (std::size_t set = 0; set < kSets; ++set) {
        const std::string work = folder / (std::to_string(set) + "/");
        fs::create_directories(work);
        const double started = OwnProcessorSeconds();
        const TOracleReport result =
            CheckFormatting(folder / "tree", unit, sets[set], work, &limit);
        limit.Report.CheckSeconds += OwnProcessorSeconds() - started;
        TSetCounts& setCounts = limit.Report.Counts[set];
        setCounts.Formatted = result.Formatted;
        setCounts.FilesCompared = result.FilesCompared;
        setCounts.TokensCompared = result.TokensCompared;
        setCounts.LinesChecked = result.LinesChecked;
        setCounts.BlankLineEnds = result.BlankLineEnds;
        setCounts.DirectivesMoved = result.DirectivesMoved;
        setCounts.Reruns = result.Reruns;
        for (const std::string& fault : result.Faults) {
            std::printf("%s [%s] %s\n", file.c_str(), sets[set].Name, fault.c_str());
            setCounts.Broken = 1;
            kept = false;
        }
    }
    return ::write(report, &limit.Report, sizeof limit.Report) == sizeof limit.Report && kept;
}

// What the sample gave: the counts per option set and each file that broke
// a rule, crashed or took too long.
struct TCorpusRun {
    std::string Skipped;  // why there was nothing to check
    TSample Sample;
    TFileCounts Totals{};
    std::vector<std::string> Failures;
    double ChildSeconds = 0;       // processor time of the children
    double CheckSeconds = 0;       // of it in the oracle's checks, the runs included
    double RunSeconds = 0;         // of that in the formatter's runs
    double LongestRunSeconds = 0;  // the longest of those runs
    double ClockSeconds = 0;       // from the first child's start to the last one's end
};

TCorpusRun RunSample() {
    TCorpusRun run;
    const std::string root = FpcSourceRoot();
    if (root.empty()) {
        run.Skipped =
            "No Free Pascal sources: install the Debian package fpc-source or set WK_FPC_SOURCE "
            "to their folder.";
        return run;
    }
    run.Sample = SampleOfCorpus(root);
    const auto started = std::chrono::steady_clock::now();
    std::map<pid_t, TChild> running;
    // Reaps one child: adds its counts and times and notes how it ended.
    const auto reapOne = [&] {
        int status = 0;
        rusage usage{};
        const pid_t pid = ::wait4(-1, &status, 0, &usage);
        const auto found = running.find(pid);
        if (found == running.end()) return;
        const TChild child = found->second;
        running.erase(found);
        TFileReport report;
        const bool reported = ::read(child.Pipe, &report, sizeof report) == sizeof report;
        ::close(child.Pipe);
        for (std::size_t set = 0; set < kSets; ++set)
            run.Totals[set].Add(report.Counts[set]);
        run.ChildSeconds += ProcessorSeconds(usage);
        run.RunSeconds += report.RunSeconds;
        run.CheckSeconds += report.CheckSeconds;
        run.LongestRunSeconds = std::max(run.LongestRunSeconds, report.LongestRunSeconds);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && reported) return;
        if (WIFSIGNALED(status))
            run.Failures.push_back(
                child.File + ": " +
                (WTERMSIG(status) == SIGXCPU
                     ? "a run of the formatter found no end within its time limit"
                     : "the process died"));
        else
            run.Failures.push_back(child.File + ": see the lines above");
    };
    for (const std::string& file : run.Sample.Files) {
        while (running.size() >= kChildren)
            reapOne();
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child < 0) throw std::runtime_error("fork failed");
        if (child == 0) {
            ::close(pipeEnds[0]);
            const bool kept = CheckFile(root, file, pipeEnds[1]);
            std::fflush(stdout);
            ::_exit(kept ? 0 : 1);
        }
        ::close(pipeEnds[1]);
        running[child] = {file, pipeEnds[0]};
    }
    while (!running.empty())
        reapOne();
    run.ClockSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return run;
}

// The sample is formatted once for all the tests below.
const TCorpusRun& SampleRun() {
    static const TCorpusRun run = RunSample();
    return run;
}

TEST(GrammarCorpus, TheFreePascalSourcesFormatSafely) {
    ASSERT_EQ(OracleOptionSets().size(), kSets);
    const TCorpusRun& run = SampleRun();
    if (!run.Skipped.empty()) GTEST_SKIP() << run.Skipped;
    ASSERT_FALSE(run.Sample.Files.empty()) << "no Pascal sources";
    ASSERT_GT(run.Sample.IncludeUnits, 0u) << "no Delphi-mode unit with include files";
    for (const std::string& failure : run.Failures)
        ADD_FAILURE() << failure;
    const double files = static_cast<double>(run.Sample.Files.size());
    std::printf("%zu files checked (%zu of them Delphi-mode units with include files)\n",
                run.Sample.Files.size(), run.Sample.IncludeUnits);
    for (std::size_t set = 0; set < kSets; ++set) {
        const TSetCounts& c = run.Totals[set];
        const char* name = OracleOptionSets()[set].Name;
        std::printf(
            "%-10s: %zu formatted without error (%.1f%%), %zu broke a rule; %zu outputs "
            "compared (%zu tokens, %zu lines, %zu ending in a blank), %zu second runs "
            "identical\n",
            name, c.Formatted, 100.0 * static_cast<double>(c.Formatted) / files, c.Broken,
            c.FilesCompared, c.TokensCompared, c.LinesChecked, c.BlankLineEnds, c.Reruns);
        EXPECT_EQ(c.BlankLineEnds, 0u) << name;
    }
    std::printf(
        "%.0f s on the clock; processor time %.1f s: %.1f s in the formatter's runs (the "
        "longest %.2f s), %.1f s in the oracle's checks with their folders, %.1f s in copying "
        "the files and the child processes\n",
        run.ClockSeconds, run.ChildSeconds, run.RunSeconds, run.LongestRunSeconds,
        run.CheckSeconds - run.RunSeconds, run.ChildSeconds - run.CheckSeconds);
}

// A conditional directive after a routine heading or a declaration (such as
// "{$ifdef USEINLINE}inline;{$endif}") stays on its line or the line right
// after it, never nearer to the next routine. Counted over the same sample;
// it holds once directives after routine headings stay with them.
TEST(GrammarCorpus, DirectivesAfterARoutineHeadingStayWithIt) {
    const TCorpusRun& run = SampleRun();
    if (!run.Skipped.empty()) GTEST_SKIP() << run.Skipped;
    for (std::size_t set = 0; set < kSets; ++set) {
        const char* name = OracleOptionSets()[set].Name;
        std::printf("%-10s: %zu directives moved away from the line of their code\n", name,
                    run.Totals[set].DirectivesMoved);
        EXPECT_EQ(run.Totals[set].DirectivesMoved, 0u) << name;
    }
}

}  // namespace
