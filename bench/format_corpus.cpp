// Measures the formatter: formats a fixed set of real units of the Free
// Pascal sources in one process and prints MB/s and peak memory; then formats
// the same files with the Free Pascal formatter "ptop" (one process per file,
// as ptop works) and prints its rate and the ratio; then both again on the
// largest unit of the set alone. Each side's figure is the best of three runs.
// Usage: format_corpus [folder]   (default: WK_FPC_SOURCE, else Debian's fpc-source)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/analyses/TernaryTree.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerCorpus.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFiles = 200;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::uintmax_t SizeOf(const std::vector<std::string>& files) {
    std::uintmax_t bytes = 0;
    for (const std::string& file : files)
        bytes += fs::file_size(file);
    return bytes;
}

// Formats every file once in this process; false when one fails.
bool FormatAll(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        TPasPPrint engine;
        engine.Options.IndentSize = 2;
        engine.Options.Pascal_word_style = rw_lower;
        engine.SetFileName(file);
        if (!engine.ParserExecute()) return false;
    }
    return true;
}

// Runs ptop on every file, one process each, writing into `folder`.
void PtopAll(const std::vector<std::string>& files, const std::string& folder) {
    for (const std::string& file : files) {
        const std::string out = folder + fs::path(file).filename().string();
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execlp("ptop", "ptop", file.c_str(), out.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}

// Processor time of this process so far (user and system), in seconds.
double ProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The best of a few runs: a run that the rest of the machine slowed down says
// nothing about the program, and both sides get the same number of runs.
constexpr int kRuns = 3;

struct TTiming {
    double Wall = 1e9;
    double Processor = 1e9;
};

template <class Work>
TTiming BestOf(Work work) {
    TTiming best;
    for (int run = 0; run < kRuns; ++run) {
        const auto started = std::chrono::steady_clock::now();
        const double processorBefore = ProcessorSeconds();
        work();
        best.Wall = std::min(best.Wall, Seconds(started));
        best.Processor = std::min(best.Processor, ProcessorSeconds() - processorBefore);
    }
    return best;
}

void Compare(const char* title, const std::vector<std::string>& files, const std::string& work) {
    const double megabytes = static_cast<double>(SizeOf(files)) / 1e6;
    bool formatted = true;
    const TTiming ours = BestOf([&] { formatted = FormatAll(files) && formatted; });
    const TTiming ptop = BestOf([&] { PtopAll(files, work); });
    std::printf("%s: %zu files, %.2f MB%s (best of %d runs)\n", title, files.size(), megabytes,
                formatted ? "" : " (a file failed to format)", kRuns);
    std::printf("  wickam: %.3f s, %.1f MB/s\n", ours.Wall, megabytes / ours.Wall);
    // The rest of the time is the kernel's: reading sources, writing outputs.
    std::printf("  wickam processor time: %.3f s, %.1f MB/s\n", ours.Processor,
                megabytes / ours.Processor);
    std::printf("  ptop:   %.3f s, %.1f MB/s\n", ptop.Wall, megabytes / ptop.Wall);
    std::printf("  ratio:  %.1f times ptop's throughput\n", ptop.Wall / ours.Wall);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : FpcSourceRoot();
    std::vector<std::string> units;
    for (const std::string& file : ListPascalSources(root))
        if (file.ends_with(".pas") || file.ends_with(".pp")) units.push_back(file);
    if (units.empty()) {
        std::fprintf(stderr, "format_corpus: no Pascal sources below \"%s\"\n", root.c_str());
        return 1;
    }
    const std::string work = (fs::temp_directory_path() / "wk_format_corpus/").string();
    fs::create_directories(work + "ptop");
    InitScannerGlobals(work);
    TTernaryTree dictionary;
    IdentifierDictionary = &dictionary;

    // The set: units that format without error, taken in a fixed order.
    std::vector<std::string> files;
    const std::size_t stride = std::max<std::size_t>(1, units.size() / (kFiles * 2));
    for (std::size_t i = 0; i < units.size() && files.size() < kFiles; i += stride)
        if (FormatAll({units[i]})) files.push_back(units[i]);

    Compare("set", files, work + "ptop/");
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    const auto largest = std::max_element(
        files.begin(), files.end(),
        [](const auto& a, const auto& b) { return fs::file_size(a) < fs::file_size(b); });
    Compare(("largest unit " + fs::path(*largest).filename().string()).c_str(), {*largest},
            work + "ptop/");
    fs::remove_all(work);
    return 0;
}
