#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FormatFuzzInput.h"

namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The formatter's fuzz target's seeds and saved findings, each held to the
// format oracle without libFuzzer.
TEST(FuzzFindingsFormat, EverySavedInputKeepsTheRules) {
    int checked = 0;
    for (const char* folder : {"corpus/format", "findings/format"}) {
        const fs::path path = fs::path(WK_FUZZ_FOLDER) / folder;
        ASSERT_TRUE(fs::is_directory(path)) << path;
        for (const auto& entry : fs::directory_iterator(path)) {
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with("."))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            EXPECT_EQ(Joined(FormatFuzzFaults(bytes.str())), "") << entry.path();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
