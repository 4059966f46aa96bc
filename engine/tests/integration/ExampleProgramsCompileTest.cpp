// The compiler as the oracle where the token oracle is blind (an added
// begin/end pair that splits a conditional region keeps every token): the
// example and test programs of the Free Pascal sources that compile with
// "fpc -Mdelphi" as they stand are formatted under the default options,
// be_add, be_remove and be_remove with empty statements kept, and must still
// compile; those that run without input, end within a second and print the
// same twice must print the same after formatting. Which programs compile is found here, by
// compiling each original first. The sources are only read: outputs, compiled files and runs go to
// a temporary folder.
//
// Compiling and running take most of the time and go on in parallel, one
// worker per processor; the engine formats one program at a time. Of 700
// programs tried, 317 compiled as they stand and 259 printed the same twice;
// that run took 46 minutes on a machine shared eight times over (about six
// minutes of eight processors), so 500 are tried: about four minutes on
// eight free processors.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Utilities.h"
#include "engine/fuzz/FormatOracle.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/CompilerRuns.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxProgramBytes = 30000;
// Programs tried, taken evenly from the sorted list of candidates.
constexpr std::size_t kMaxCandidates = 500;
// The format oracle's sets at the default width: defaults, be_add, be_remove
// and be_remove with empty statements kept.
constexpr std::size_t kOptionSets = 4;
// How often a program whose formatted copy printed otherwise runs again.
constexpr int kRetriesOfADifference = 3;
// Seconds a program may run the first time (one that takes longer is not
// compared), and in every later run: ten times as long, so that a busy
// machine does not cut short a program that once ended in time.
constexpr int kSecondsOfFirstRun = 1;
constexpr int kSecondsPerRun = 10 * kSecondsOfFirstRun;

// What a program prints (with its exit status) when it ends within
// `seconds`; none when it does not. It runs from the same path and in the
// same (fresh) folder every time, without input and without a display.
std::optional<std::string> Printed(const std::string& executable, const std::string& folder,
                                   int seconds) {
    const std::string runFolder = folder + "/run";
    const std::string program = folder + "/bin/program";
    std::error_code error;
    fs::remove_all(runFolder, error);
    fs::create_directories(runFolder);
    fs::create_directories(folder + "/bin");
    // A link, not a copy: a file this process had open for writing could still
    // be open in a child another thread forks meanwhile, and running it would
    // then fail with "Text file busy".
    fs::remove(program, error);
    fs::create_hard_link(executable, program, error);
    if (error) return std::nullopt;
    const std::string output = folder + "/printed.txt";
    const int status = std::system(("cd " + Quoted(runFolder) +
                                    " && env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL " +
                                    std::to_string(seconds) + " " + Quoted(program) +
                                    " < /dev/null > " + Quoted(output) + " 2>&1")
                                       .c_str());
    if (status == -1 || !WIFEXITED(status)) return std::nullopt;
    const int code = WEXITSTATUS(status);
    if (code == 124 || code == 137) return std::nullopt;  // did not end in time
    return "exit " + std::to_string(code) + "\n" + ReadTextFile(output);
}

// The first word of the code: "unit", "library" and "package" are no programs.
std::string FirstWord(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '{') {
            at = text.find('}', at);
        } else if (text.compare(at, 2, "(*") == 0) {
            at = text.find("*)", at);
        } else if (text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t end = at;
            while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
                ++end;
            return LowerCase(text.substr(at, end - at));
        }
        if (at == std::string::npos) break;
        ++at;
    }
    return {};
}

std::vector<std::string> CandidatePrograms(const std::string& root) {
    std::vector<std::string> candidates;
    for (const std::string& file : ListPascalSources(root)) {
        const std::string relative = fs::relative(file, root).string();
        const std::string extension = LowerCase(fs::path(file).extension().string());
        std::error_code error;
        if ((extension != ".pp" && extension != ".pas" && extension != ".dpr") ||
            (relative.find("examples/") == std::string::npos &&
             relative.find("tests/") == std::string::npos) ||
            fs::file_size(file, error) > kMaxProgramBytes)
            continue;
        const std::string first = FirstWord(ReadTextFile(file));
        if (first != "unit" && first != "library" && first != "package") candidates.push_back(file);
    }
    if (candidates.size() <= kMaxCandidates) return candidates;
    std::vector<std::string> sample;
    for (std::size_t i = 0; i < kMaxCandidates; ++i)
        sample.push_back(candidates[i * candidates.size() / kMaxCandidates]);
    return sample;
}

struct TProgram {
    std::string Source;
    std::string Work;  // its temporary folder
    bool CompilesAsItStands = false;
    std::optional<std::string> Printed;              // by the original, first run
    std::array<std::string, kOptionSets> Formatted;  // output files; empty when not formatted
    std::array<bool, kOptionSets> CompilesFormatted{};
    std::array<std::optional<std::string>, kOptionSets> PrintedFormatted;
    bool PrintsTheSame = false;  // the original printed the same in a second run
};

std::string ExecutableIn(const std::string& folder, const std::string& source) {
    return folder + "/" + fs::path(source).stem().string();
}

TEST(ExamplePrograms, StillCompileAndPrintTheSameAfterFormatting) {
    if (std::system("fpc -iV > /dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed.";
    if (std::system("timeout --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "timeout is not installed.";
    const std::string root = FpcSourceRoot();
    if (root.empty()) GTEST_SKIP() << "No Free Pascal sources (fpc-source or WK_FPC_SOURCE).";
    const auto started = std::chrono::steady_clock::now();
    TTempFolder folder;
    std::vector<TProgram> programs;
    for (const std::string& source : CandidatePrograms(root)) {
        TProgram& program = programs.emplace_back();
        program.Source = source;
        program.Work = folder / std::to_string(programs.size());
    }

    ForEachInParallel(programs.size(), [&](std::size_t i) {
        TProgram& program = programs[i];
        const std::string sourceFolder = fs::path(program.Source).parent_path().string();
        const std::string built = program.Work + "/original";
        program.CompilesAsItStands = CompilesWithFpc(program.Source, sourceFolder, built);
        if (program.CompilesAsItStands)
            program.Printed =
                Printed(ExecutableIn(built, program.Source), program.Work, kSecondsOfFirstRun);
    });

    std::vector<TOracleOptionSet> sets;
    for (const TOracleOptionSet& set : OracleOptionSets())
        if (OptionsOf(set).Columns == TEngineOptions().Columns) sets.push_back(set);
    ASSERT_EQ(sets.size(), kOptionSets);
    for (TProgram& program : programs) {
        if (!program.CompilesAsItStands) continue;
        for (std::size_t set = 0; set < kOptionSets; ++set) {
            TScopedDictionary dictionary;
            const TScopedValue<std::string> libPath(LibPath, std::string());
            InitScannerGlobals(program.Work + "/" + sets[set].Name + "/");
            TPasPPrint engine;
            engine.Options = OptionsOf(sets[set]);
            engine.SetFileName(program.Source);
            if (engine.ParserExecute()) program.Formatted[set] = engine.OutFile;
        }
    }

    ForEachInParallel(programs.size(), [&](std::size_t i) {
        TProgram& program = programs[i];
        if (!program.CompilesAsItStands) return;
        const std::string sourceFolder = fs::path(program.Source).parent_path().string();
        // Run again now, seconds after the first run: a program that prints
        // the time or anything else that changes is not compared.
        if (program.Printed) {
            const std::string built = program.Work + "/original";
            program.PrintsTheSame = Printed(ExecutableIn(built, program.Source), program.Work,
                                            kSecondsPerRun) == program.Printed;
        }
        const std::string original = ExecutableIn(program.Work + "/original", program.Source);
        for (std::size_t set = 0; set < kOptionSets; ++set) {
            if (program.Formatted[set].empty()) continue;
            const std::string built = program.Work + "/" + sets[set].Name + "/built";
            program.CompilesFormatted[set] =
                CompilesWithFpc(program.Formatted[set], sourceFolder, built);
            if (!program.CompilesFormatted[set] || !program.PrintsTheSame) continue;
            const std::string executable = ExecutableIn(built, program.Formatted[set]);
            program.PrintedFormatted[set] = Printed(executable, program.Work, kSecondsPerRun);
            // A program that prints a time can print the same twice by chance
            // and then differ: a difference counts only while the original,
            // run beside it again, still prints what it printed first, and the
            // formatted program prints one and the same text each time. A
            // fault of the formatting differs every time, and always alike.
            for (int retry = 0;
                 retry < kRetriesOfADifference && program.PrintedFormatted[set] != program.Printed;
                 ++retry) {
                const auto again = Printed(executable, program.Work, kSecondsPerRun);
                if (Printed(original, program.Work, kSecondsPerRun) != program.Printed ||
                    (again != program.Printed && again != program.PrintedFormatted[set])) {
                    program.PrintsTheSame = false;
                    break;
                }
                program.PrintedFormatted[set] = again;
            }
        }
    });

    std::size_t compiled = 0, compared = 0;
    for (const TProgram& program : programs) {
        compiled += program.CompilesAsItStands;
        compared += program.PrintsTheSame;
    }
    std::printf("%zu candidate programs, %zu compile as they stand, %zu print the same twice\n",
                programs.size(), compiled, compared);
    for (std::size_t set = 0; set < kOptionSets; ++set) {
        std::size_t formatted = 0, stillCompile = 0, sameOutput = 0;
        for (const TProgram& program : programs) {
            if (program.Formatted[set].empty()) continue;
            ++formatted;
            stillCompile += program.CompilesFormatted[set];
            EXPECT_TRUE(program.CompilesFormatted[set])
                << program.Source << " no longer compiles after formatting under "
                << sets[set].Name;
            if (!program.PrintsTheSame || !program.CompilesFormatted[set]) continue;
            sameOutput += program.PrintedFormatted[set] == program.Printed;
            EXPECT_EQ(program.PrintedFormatted[set], program.Printed)
                << program.Source << " prints otherwise after formatting under " << sets[set].Name;
        }
        std::printf(
            "%s: %zu formatted without error, %zu still compile, %zu of %zu print the same\n",
            sets[set].Name, formatted, stillCompile, sameOutput, compared);
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
            .count();
    std::printf("%lld seconds\n", static_cast<long long>(seconds));
    EXPECT_GE(compiled, programs.size() / 4) << "too few of the programs compile as they stand";
}

}  // namespace
