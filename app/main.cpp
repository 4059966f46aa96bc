// The program's entry. A start whose mode already has a running instance hands
// its command line there and ends, loading nothing but the C++ runtime; every
// other start loads the full program (a shared library beside this program)
// and runs it in this process, so that its path, its arguments and its
// process are those of this start.

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/handover/HandOver.h"
#include "platform/handover/StartOutcome.h"

namespace {

std::string thisProgram() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

std::string workingFolder() {
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) ? std::string(path) : std::string("/");
}

// The full program beside this one, else where the build put it (a copy of
// the program elsewhere, as tests make, still finds it).
void* loadFullProgram(const std::string& program) {
    const std::string folder = program.substr(0, program.rfind('/') + 1);
    if (void* library = ::dlopen((folder + WK_WORKBENCH_NAME).c_str(), RTLD_NOW | RTLD_LOCAL))
        return library;
    return ::dlopen(WK_WORKBENCH_BUILT, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = thisProgram();
    const THandOverStart start{program, std::vector<std::string>(argv + 1, argv + argc),
                               workingFolder()};
    if (const std::optional<int> exitCode = TryHandOver(start)) return *exitCode;

    void* library = loadFullProgram(program);
    if (!library) {
        std::fprintf(stderr, "wickam: cannot load the workbench: %s\n", ::dlerror());
        return int(TStartOutcome::StartFailed);
    }
    using TWickamMain = int (*)(int, char**);
    const auto wickamMain = reinterpret_cast<TWickamMain>(::dlsym(library, "WickamMain"));
    if (!wickamMain) {
        std::fprintf(stderr, "wickam: the workbench has no entry: %s\n", ::dlerror());
        return int(TStartOutcome::StartFailed);
    }
    return wickamMain(argc, argv);
}
