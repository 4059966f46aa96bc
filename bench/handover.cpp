// Measures a request handed to a running server instance, as the IDE plug-in,
// an editor or a script makes it: `wickam -srv <file> -f` against a server
// started here, beside the Free Pascal formatter "ptop" on the same file, one
// process each, interleaved, medians of the wall-clock times and their ratio.
// Then 200 files, one request each, against ptop one process each; then a
// request that does nothing (a missing file). Beside the wall-clock times, the
// processor time of each side (ours: the forwarding starts and the server's
// share; ptop: its processes), which a loaded machine disturbs far less.
// Usage: handover [rounds]   (the Free Pascal sources: WK_FPC_SOURCE, else
// Debian's fpc-source; everything is formatted in a temporary folder)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFiles = 200;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

pid_t Spawn(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Runs `command` to its end; its exit code (-1 when it could not run).
int Run(const std::vector<std::string>& command) {
    const pid_t child = Spawn(command);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Seconds that `command` took to its end.
double Timed(const std::vector<std::string>& command) {
    const auto start = std::chrono::steady_clock::now();
    Run(command);
    return Seconds(start);
}

// Processor time of the children waited for so far.
double ChildrenProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor time of the running process `pid` so far (its user and system
// ticks in /proc).
double ProcessorSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which sits in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14) ticks += std::stod(field);
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

std::string SourceFolder() {
    const char* overridden = std::getenv("WK_FPC_SOURCE");
    return overridden ? overridden : "/usr/share/fpcsrc";
}

// A unit of about 20 KB of the Free Pascal sources that ptop formats.
std::string PickUnit(const std::string& work) {
    std::vector<fs::path> candidates;
    for (const auto& entry : fs::recursive_directory_iterator(
             SourceFolder(), fs::directory_options::skip_permission_denied)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pp") continue;
        const auto size = entry.file_size();
        if (size > 18000 && size < 22000) candidates.push_back(entry.path());
    }
    std::sort(candidates.begin(), candidates.end());
    for (const fs::path& candidate : candidates) {
        const std::string copy = work + "/small.pas";
        fs::copy_file(candidate, copy, fs::copy_options::overwrite_existing);
        if (Run({"ptop", copy, work + "/ptop-check.pas"}) == 0) return candidate.string();
    }
    return {};
}

bool ServerWindowPublished(const std::string& runtime) {
    if (!fs::exists(runtime)) return false;
    for (const auto& entry : fs::directory_iterator(runtime)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("TFrmMainWickam.", 0) == 0 && entry.path().extension() == ".title" &&
            fs::file_size(entry.path()) > 0)
            return true;
    }
    return false;
}

void Fresh(const std::string& original, const std::string& copy) {
    fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    const fs::path work = fs::temp_directory_path() / ("wk-handover-" + std::to_string(::getpid()));
    fs::create_directories(work);
    // A private instance: its own runtime, settings and data folders.
    for (const char* folder : {"run", "home", "config", "data"})
        fs::create_directories(work / folder);
    fs::permissions(work / "run", fs::perms::owner_all);
    ::setenv("WK_RUNTIME_DIR", (work / "run").c_str(), 1);
    ::setenv("HOME", (work / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    ::setenv("WK_DATA_DIR", (work / "data").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const std::string unit = PickUnit(work.string());
    if (unit.empty()) {
        std::fprintf(stderr, "handover: no unit of about 20 KB that ptop formats below %s\n",
                     SourceFolder().c_str());
        return 1;
    }
    const pid_t server = Spawn({WK_WICKAM_BINARY, "-srv"});
    for (int wait = 0; wait < 300 && !ServerWindowPublished((work / "run").string()); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!ServerWindowPublished((work / "run").string())) {
        std::fprintf(stderr, "handover: the server did not start\n");
        return 1;
    }

    const std::string ours = (work / "ours.pas").string();
    const std::string theirs = (work / "theirs.pas").string();
    std::vector<double> request, ptop, nothing;
    for (int round = 0; round < rounds; ++round) {
        Fresh(unit, ours);
        request.push_back(Timed({WK_WICKAM_BINARY, "-srv", ours, "-f"}));
        Fresh(unit, theirs);
        ptop.push_back(Timed({"ptop", theirs, (work / "theirs.out").string()}));
        nothing.push_back(Timed({WK_WICKAM_BINARY, "-srv", (work / "missing.pas").string(), "-f"}));
    }
    std::printf("one request, %s (%ju bytes), medians of %d rounds:\n", unit.c_str(),
                std::uintmax_t(fs::file_size(unit)), rounds);
    std::printf("  wickam -srv <file> -f: %.1f ms\n", 1000 * Median(request));
    std::printf("  ptop:                  %.1f ms\n", 1000 * Median(ptop));
    std::printf("  ratio:                 %.2f times ptop's time (goal: at most 2)\n",
                Median(request) / Median(ptop));
    std::printf("  a missing file:        %.1f ms\n", 1000 * Median(nothing));

    std::vector<std::string> copies;
    for (std::size_t i = 0; i < kFiles; ++i)
        copies.push_back((work / ("many" + std::to_string(i) + ".pas")).string());
    std::vector<double> manyOurs, manyPtop, processorOurs, processorPtop;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& copy : copies)
            Fresh(unit, copy);
        auto start = std::chrono::steady_clock::now();
        double children = ChildrenProcessorSeconds();
        const double serverBefore = ProcessorSecondsOf(server);
        for (const std::string& copy : copies)
            Run({WK_WICKAM_BINARY, "-srv", copy, "-f"});
        manyOurs.push_back(Seconds(start));
        processorOurs.push_back(ChildrenProcessorSeconds() - children + ProcessorSecondsOf(server) -
                                serverBefore);
        start = std::chrono::steady_clock::now();
        children = ChildrenProcessorSeconds();
        for (const std::string& copy : copies)
            Run({"ptop", unit, copy + ".ptop"});
        manyPtop.push_back(Seconds(start));
        processorPtop.push_back(ChildrenProcessorSeconds() - children);
    }
    std::printf("%zu files, one request or process each, medians of 3 rounds:\n", kFiles);
    std::printf("  wall clock: wickam %.2f s, ptop %.2f s, ratio %.2f (goal: below 1)\n",
                Median(manyOurs), Median(manyPtop), Median(manyOurs) / Median(manyPtop));
    std::printf("  processor:  wickam %.2f s (starts and server), ptop %.2f s, ratio %.2f\n",
                Median(processorOurs), Median(processorPtop),
                Median(processorOurs) / Median(processorPtop));

    Run({WK_WICKAM_BINARY, "-srv", "-zz"});
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    fs::remove_all(work);
    return 0;
}
