#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FormFileRoundTrip.h"

namespace {

namespace fs = std::filesystem;

// The form-file fuzz target's seeds and saved findings, each held to the
// target's oracle without libFuzzer.
TEST(FuzzFindingsFormFile, EverySavedInputRoundTrips) {
    int checked = 0;
    for (const char* folder : {"corpus/formfile", "findings/formfile"}) {
        const fs::path path = fs::path(WK_FUZZ_FOLDER) / folder;
        ASSERT_TRUE(fs::is_directory(path)) << path;
        for (const auto& entry : fs::directory_iterator(path)) {
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with("."))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            EXPECT_EQ(FormRoundTripFault(bytes.str()), "") << entry.path();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
