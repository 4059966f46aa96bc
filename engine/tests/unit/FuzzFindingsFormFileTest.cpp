#include <gtest/gtest.h>

#include <vector>

#include "engine/fuzz/FormFileRoundTrip.h"
#include "engine/fuzz/SavedFuzzInputs.h"

namespace {

// The form-file fuzz target's seeds and saved findings, each held to the
// target's oracle without libFuzzer.
TEST(FuzzFindingsFormFile, EverySavedInputRoundTrips) {
    const std::vector<TSavedFuzzInput> inputs = SavedFuzzInputs("formfile");
    for (const TSavedFuzzInput& input : inputs)
        EXPECT_EQ(FormRoundTripFault(input.Bytes), "") << input.Path;
    EXPECT_FALSE(inputs.empty());
}

}  // namespace
