// Formatting where a user waits: each file formatted by a process of its own,
// as a user or an editor starts it, side by side with the Free Pascal
// formatter "ptop" (also one process per file), the runs of both taking turns.
// Prints the median wall-clock time and the median peak memory of each side:
//   1. the five largest units of the Free Pascal sources that ptop also
//      formats, and the ratio of the two times;
//   2. generated units of 1,000 to 16,000 small classes and a real unit
//      repeated 1 to 64 times: each size, the ratio of its time and memory to
//      those of the size before (a size that doubles should take at most 2.2
//      times as long), ptop's time beside it.
// Processor time (user and system) is printed beside the wall-clock time: on
// a busy machine the wall-clock time of a run is mostly its wait for a
// processor.
// Peak memory is held against three times the file's size plus 10 MB.
// Every file is a copy in a temporary folder; the engine runs with the
// options a user has by default.
//
// Usage: format_speed [Free Pascal source folder]
//   (default: WK_FPC_SOURCE, else Debian's fpc-source copy)
// The bench starts itself as "format_speed --one FILE DATAFOLDER" to format one file,
// and every measured process through "format_speed --launch COMMAND...", which
// measures it and reports on descriptor 3.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/PasPPrint.h"
#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/analyses/TernaryTree.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerCorpus.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;
// A real unit without include files or an initialization part, which
// formats without error and whose declarations and routines can be repeated.
constexpr const char* kRepeatedUnit = "packages/fcl-xml/src/dom.pp";

double Megabytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

// One run of a child process: wall-clock seconds, its processor seconds (user
// and system) and its peak resident memory.
struct TRun {
    double Seconds = 0;
    double Processor = 0;
    double PeakMB = 0;
    bool Succeeded = false;
};

// The measuring launcher's report reaches the bench on this descriptor.
constexpr int kReportDescriptor = 3;

// Runs `arguments` as a child of this process and measures it. Started fresh
// by RunChild, before it has allocated anything: the kernel counts what a
// child held between fork and exec (a copy of its parent) as its peak memory,
// so a child of the bench itself would inherit the bench's own memory as a
// floor.
int Launch(char** arguments) {
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(kReportDescriptor);
        ::execvp(arguments[0], arguments);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto processor = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    char report[128];
    const int length =
        std::snprintf(report, sizeof report, "%.6f %.6f %ld %d", seconds,
                      processor(usage.ru_utime) + processor(usage.ru_stime), usage.ru_maxrss,
                      WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0);
    return ::write(kReportDescriptor, report, static_cast<std::size_t>(length)) == length ? 0 : 1;
}

// Runs `arguments` through a fresh launcher (`self` --launch ...), its output
// thrown away.
TRun RunChild(const std::string& self, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>("--launch")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (::pipe(report) != 0) return {};
    std::fflush(stdout);
    const pid_t launcher = ::fork();
    if (launcher == 0) {
        ::close(report[0]);
        ::dup2(report[1], kReportDescriptor);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(report[1]);
    std::string text;
    char buffer[128];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    ::waitpid(launcher, nullptr, 0);
    TRun run;
    long peakKb = 0;
    int succeeded = 0;
    if (std::sscanf(text.c_str(), "%lf %lf %ld %d", &run.Seconds, &run.Processor, &peakKb,
                    &succeeded) != 4)
        return {};
    run.PeakMB = static_cast<double>(peakKb) / 1024.0;
    run.Succeeded = succeeded == 1;
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The runs of one side on one file.
struct TSide {
    std::vector<double> Seconds;
    std::vector<double> ProcessorSeconds;
    std::vector<double> PeakMB;
    bool Succeeded = true;

    void Add(const TRun& run) {
        Seconds.push_back(run.Seconds);
        ProcessorSeconds.push_back(run.Processor);
        PeakMB.push_back(run.PeakMB);
        Succeeded = Succeeded && run.Succeeded;
    }
    double Time() const { return Median(Seconds); }
    double Processor() const { return Median(ProcessorSeconds); }
    double Memory() const { return Median(PeakMB); }
};

// One file, formatted by both sides.
struct TCase {
    std::string Title;
    std::string File;
    TSide Ours;
    TSide Ptop;
};

class TBench {
  public:
    TBench(std::string self, std::string work) : Self(std::move(self)), Work(std::move(work)) {}

    TRun Ours(const std::string& file) {
        return RunChild(Self, {Self, "--one", file, Work + "data"});
    }
    TRun Ptop(const std::string& file) { return RunChild(Self, {"ptop", file, Work + "ptop.out"}); }

    // kRounds turns of every case, each turn both sides of every case.
    void Measure(std::vector<TCase>& cases) {
        for (int round = 0; round < kRounds; ++round)
            for (TCase& each : cases) {
                each.Ours.Add(Ours(each.File));
                each.Ptop.Add(Ptop(each.File));
            }
    }

    // A copy of `file` in the work folder.
    std::string Copy(const std::string& file) {
        const std::string copy = Work + fs::path(file).filename().string();
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string file = Work + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

  private:
    std::string Self;
    std::string Work;
};

std::string MemoryGoal(const std::string& file, double peakMB) {
    const double goal = 3.0 * Megabytes(static_cast<double>(fs::file_size(file))) + 10.0;
    char text[64];
    std::snprintf(text, sizeof text, "(goal %.1f MB: %s)", goal, peakMB <= goal ? "met" : "missed");
    return text;
}

// 1. The largest units that both sides format, one after another from the largest.
void LargestUnits(TBench& bench, const std::string& root) {
    std::vector<std::string> units;
    for (const std::string& file : ListPascalSources(root))
        if (file.ends_with(".pas") || file.ends_with(".pp")) units.push_back(file);
    std::sort(units.begin(), units.end(),
              [](const auto& a, const auto& b) { return fs::file_size(a) > fs::file_size(b); });
    std::vector<TCase> cases;
    for (const std::string& unit : units) {
        if (cases.size() == 5) break;
        const std::string copy = bench.Copy(unit);
        if (!bench.Ptop(copy).Succeeded || !bench.Ours(copy).Succeeded) continue;
        cases.push_back({fs::path(unit).filename().string(), copy, {}, {}});
    }
    bench.Measure(cases);
    std::printf(
        "1. the largest units that ptop also formats (median of %d runs each; wall-clock"
        " and processor seconds, ratio: ptop's time / ours)\n",
        kRounds);
    std::printf("   %-14s %6s %15s %15s %13s %10s %8s\n", "unit", "MB", "wickam wall/cpu",
                "ptop wall/cpu", "ratio", "wickam MB", "ptop MB");
    for (const TCase& each : cases) {
        const double size = Megabytes(static_cast<double>(fs::file_size(each.File)));
        std::printf("   %-14s %6.2f %7.3f/%-7.3f %7.3f/%-7.3f %5.1fx/%4.1fx %10.1f %8.1f %s\n",
                    each.Title.c_str(), size, each.Ours.Time(), each.Ours.Processor(),
                    each.Ptop.Time(), each.Ptop.Processor(), each.Ptop.Time() / each.Ours.Time(),
                    each.Ptop.Processor() / each.Ours.Processor(), each.Ours.Memory(),
                    each.Ptop.Memory(), MemoryGoal(each.File, each.Ours.Memory()).c_str());
    }
}

// A unit of `classes` small classes, each with two methods that reach a field
// of another instance ("L.X").
std::string ClassesUnit(int classes) {
    std::string text = "unit Classes" + std::to_string(classes) + ";\n\ninterface\n\ntype\n";
    for (int c = 0; c < classes; ++c) {
        const std::string name = "TC" + std::to_string(c);
        text += "  " + name + " = class\n  private\n    FX: Integer;\n  public\n    L: " + name +
                ";\n    X: Integer;\n    procedure Step(AValue: Integer);\n"
                "    function Total: Integer;\n  end;\n\n";
    }
    text += "implementation\n\n";
    for (int c = 0; c < classes; ++c) {
        const std::string name = "TC" + std::to_string(c);
        text += "procedure " + name +
                ".Step(AValue: Integer);\nbegin\n  if L <> nil then\n    L.X := L.X + AValue;\n"
                "  FX := FX + 1;\nend;\n\n"
                "function " +
                name +
                ".Total: Integer;\nbegin\n  Result := X;\n  if L <> nil then\n"
                "    Result := Result + L.X;\nend;\n\n";
    }
    return text + "end.\n";
}

// The parts of a unit that can be repeated: everything up to and with the
// interface's uses clause, the interface's declarations, the implementation
// line with its uses clause, its routines and declarations, and the final "end.".
struct TUnitParts {
    std::string Head, Interface, Middle, Implementation;
};

bool SplitUnit(const std::string& text, TUnitParts& parts) {
    const std::string lower = LowerCase(text);
    const std::size_t interfaceAt = lower.find("\ninterface");
    const std::size_t implementationAt = lower.find("\nimplementation");
    const std::size_t endAt = lower.rfind("\nend.");
    if (interfaceAt == std::string::npos || implementationAt == std::string::npos ||
        endAt == std::string::npos)
        return false;
    const std::size_t usesAt = lower.find("uses", interfaceAt);
    const std::size_t headEnd =
        usesAt < implementationAt ? lower.find(';', usesAt) + 1 : interfaceAt + 10;
    parts.Head = text.substr(0, headEnd);
    parts.Interface = text.substr(headEnd, implementationAt - headEnd);
    // The implementation's own uses clause is named once too.
    std::size_t middleEnd = implementationAt + 15;
    const std::size_t firstWord = lower.find_first_not_of(" \t\r\n", middleEnd);
    if (firstWord != std::string::npos && lower.compare(firstWord, 4, "uses") == 0)
        middleEnd = lower.find(';', firstWord) + 1;
    parts.Middle = text.substr(implementationAt, middleEnd - implementationAt);
    parts.Implementation = text.substr(middleEnd, endAt - middleEnd);
    return true;
}

std::string Repeated(const TUnitParts& parts, int times) {
    std::string text = parts.Head;
    for (int i = 0; i < times; ++i)
        text += parts.Interface;
    text += parts.Middle;
    for (int i = 0; i < times; ++i)
        text += parts.Implementation;
    return text + "\nend.\n";
}

// 2. One series of growing units.
void Series(TBench& bench, const char* title, const std::vector<int>& sizes,
            const std::function<std::string(int)>& unitText, int asFastAsPtopAt) {
    std::vector<TCase> cases;
    for (const int size : sizes)
        cases.push_back({std::to_string(size),
                         bench.Write("series" + std::to_string(size) + ".pas", unitText(size)),
                         {},
                         {}});
    bench.Measure(cases);
    std::printf(
        "%s (median of %d runs each; wall-clock and processor seconds; step: against "
        "the size before)\n",
        title, kRounds);
    std::printf("   %6s %6s %15s %13s %10s %6s %15s %13s\n", "size", "MB", "wickam wall/cpu",
                "step", "wickam MB", "step", "ptop wall/cpu", "ptop/ours");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TSide& ours = cases[i].Ours;
        const TSide& ptop = cases[i].Ptop;
        const double size = Megabytes(static_cast<double>(fs::file_size(cases[i].File)));
        char timeStep[32] = "";
        char memoryStep[16] = "";
        if (i > 0) {
            const TSide& before = cases[i - 1].Ours;
            std::snprintf(timeStep, sizeof timeStep, "%.2fx/%.2fx", ours.Time() / before.Time(),
                          ours.Processor() / before.Processor());
            std::snprintf(memoryStep, sizeof memoryStep, "%.2fx", ours.Memory() / before.Memory());
        }
        std::printf("   %6s %6.2f %7.3f/%-7.3f %13s %10.1f %6s %7.3f/%-7.3f %5.1fx/%4.1fx %s%s%s\n",
                    cases[i].Title.c_str(), size, ours.Time(), ours.Processor(), timeStep,
                    ours.Memory(), memoryStep, ptop.Time(), ptop.Processor(),
                    ptop.Time() / ours.Time(), ptop.Processor() / ours.Processor(),
                    MemoryGoal(cases[i].File, ours.Memory()).c_str(),
                    ours.Succeeded ? "" : " (formatted with errors)",
                    ptop.Succeeded ? "" : " (ptop failed)");
        if (sizes[i] == asFastAsPtopAt)
            std::printf("   at %d: %s\n", asFastAsPtopAt,
                        ours.Processor() <= ptop.Processor()
                            ? "at least as fast as ptop in processor time (goal met)"
                            : "slower than ptop in processor time (goal missed)");
    }
}

// The child: formats `file` once, its results below `dataFolder`.
int FormatOne(const std::string& file, const std::string& dataFolder) {
    InitScannerGlobals(dataFolder);
    TTernaryTree dictionary;
    IdentifierDictionary = &dictionary;
    TPasPPrint engine;
    engine.SetFileName(file);
    return engine.ParserExecute() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--launch") return Launch(argv + 2);
    if (argc == 4 && std::string(argv[1]) == "--one") return FormatOne(argv[2], argv[3]);
    const std::string root = argc > 1 ? argv[1] : FpcSourceRoot();
    const std::string work =
        (fs::temp_directory_path() / ("wk_format_speed_" + std::to_string(::getpid())) / "")
            .string();
    fs::create_directories(work);
    TBench bench(fs::canonical("/proc/self/exe").string(), work);

    LargestUnits(bench, root);
    Series(bench, "2a. units of small classes (size: classes)", {1000, 2000, 4000, 8000, 16000},
           ClassesUnit, 8000);
    TUnitParts parts;
    const std::string repeated = (fs::path(root) / kRepeatedUnit).string();
    if (fs::exists(repeated) && SplitUnit(ReadWholeFile(repeated), parts))
        Series(
            bench,
            ("2b. " + fs::path(repeated).filename().string() + " repeated (size: times)").c_str(),
            {1, 2, 4, 8, 16, 32, 64}, [&](int times) { return Repeated(parts, times); }, 0);
    else
        std::printf("2b. %s not found\n", repeated.c_str());
    fs::remove_all(work);
    return 0;
}
