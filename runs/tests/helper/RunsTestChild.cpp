// The child program of the process-runner tests. Modes:
//   print WORD...   writes each word and a line feed, alternating between
//                   standard output and standard error, flushing after each
//   many COUNT      writes COUNT bytes "0123456789" repeated to standard output
//   exit CODE       ends with exit code CODE
//   wait FILE       ends once FILE exists, deleting it, so that the starter can
//                   see that it ended (at the latest after 60 s, exit 1)
//   silent          writes nothing and ends with 0

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

int Print(int argc, char** argv) {
    for (int index = 2; index < argc; ++index) {
        std::FILE* stream = index % 2 == 0 ? stdout : stderr;
        std::fprintf(stream, "%s\n", argv[index]);
        std::fflush(stream);
    }
    return 0;
}

int Many(long count) {
    for (long index = 0; index < count; ++index)
        std::putchar('0' + static_cast<int>(index % 10));
    return 0;
}

int Wait(const char* file) {
    using namespace std::chrono_literals;
    for (int pass = 0; pass < 6000; ++pass) {
        if (std::filesystem::remove(file)) return 0;
        std::this_thread::sleep_for(10ms);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "silent";
    if (mode == "print") return Print(argc, argv);
    if (mode == "many" && argc > 2) return Many(std::atol(argv[2]));
    if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
    if (mode == "wait" && argc > 2) return Wait(argv[2]);
    return 0;
}
