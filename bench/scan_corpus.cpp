// Measures the token scanner: reads every Free Pascal source file with a
// scanner without a client, several times, and prints the rate.
// Usage: scan_corpus [folder]   (default: WK_FPC_SOURCE, else Debian's fpc-source)

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerCorpus.h"

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : FpcSourceRoot();
    const std::vector<std::string> files = ListPascalSources(root);
    if (files.empty()) {
        std::fprintf(stderr, "scan_corpus: no Pascal sources below \"%s\"\n", root.c_str());
        return 1;
    }
    constexpr int kRounds = 3;
    std::size_t bytes = 0;
    std::size_t tokens = 0;
    std::string token;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string& file : files) {
            TPascalScanner scanner;
            scanner.SetFileName(file);
            scanner.Open();
            for (scanner.ReadToken(token); !scanner.EndOfInput; scanner.ReadToken(token)) {
                bytes += scanner.LeadingText().size() + token.size();
                ++tokens;
            }
            bytes += scanner.LeadingText().size();
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double megabytes = static_cast<double>(bytes) / 1e6;
    std::printf("%zu files x %d rounds: %.1f MB, %zu tokens, %.2f s, %.1f MB/s\n", files.size(),
                kRounds, megabytes, tokens, seconds, megabytes / seconds);
    return 0;
}
