// Runs a scanner without a client over the Free Pascal sources: it must come
// to the end of every file, and the white space and tokens it returns must
// give back every byte of the file, in order.

#include <gtest/gtest.h>

#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// Reads `file` token by token and compares each piece with the file's bytes.
// Empty when everything matched, else what went wrong.
std::string CheckFile(const std::string& file) {
    const std::string bytes = ReadTextFile(file);
    const std::size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    TPascalScanner scanner;
    scanner.SetFileName(file);
    scanner.Open();
    std::size_t at = start;
    const auto matches = [&](std::string_view piece) {
        if (bytes.compare(at, piece.size(), piece) != 0) return false;
        at += piece.size();
        return true;
    };
    // A scanner that stops advancing would return more tokens than there are bytes.
    const std::size_t maxTokens = bytes.size() + 1;
    std::string token;
    for (std::size_t tokens = 0; tokens <= maxTokens; ++tokens) {
        scanner.ReadToken(token);
        if (!matches(scanner.LeadingText()) || !matches(token))
            return "differs at byte " + std::to_string(at) + " near token \"" +
                   token.substr(0, 40) + "\"";
        if (scanner.EndOfInput)
            return at == bytes.size() ? std::string() : "ends early at byte " + std::to_string(at);
    }
    return "more tokens than bytes";
}

TEST(ScannerCorpus, EveryByteOfTheFreePascalSourcesIsAccountedFor) {
    const std::string root = FpcSourceRoot();
    if (root.empty())
        GTEST_SKIP() << "No Free Pascal sources: install the Debian package fpc-source or set "
                        "WK_FPC_SOURCE to their folder.";
    const std::vector<std::string> files = ListPascalSources(root);
    ASSERT_FALSE(files.empty()) << "no Pascal sources below " << root;
    int failures = 0;
    for (const std::string& file : files) {
        const std::string problem = CheckFile(file);
        if (problem.empty()) continue;
        ADD_FAILURE() << file << ": " << problem;
        if (++failures == 20) FAIL() << "stopped after 20 files";
    }
}

}  // namespace
