#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fuzz/FormatFuzzInput.h"
#include "engine/fuzz/SavedFuzzInputs.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The formatter's fuzz target's seeds and saved findings, each held to the
// format oracle without libFuzzer.
TEST(FuzzFindingsFormat, EverySavedInputKeepsTheRules) {
    const std::vector<TSavedFuzzInput> inputs = SavedFuzzInputs("format");
    for (const TSavedFuzzInput& input : inputs)
        EXPECT_EQ(Joined(FormatFuzzFaults(input.Bytes)), "") << input.Path;
    EXPECT_FALSE(inputs.empty());
}

}  // namespace
