#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fuzz/SavedFuzzInputs.h"
#include "engine/fuzz/StoredFileOracles.h"

namespace {

// Every stored-file reader's fuzz seeds and saved findings, each held to the
// reader's oracle without libFuzzer.
TEST(FuzzFindingsStoredFiles, EverySavedInputIsReadOrRefusedClearly) {
    for (const std::string& reader : StoredFileReaders()) {
        SCOPED_TRACE(reader);
        const std::vector<TSavedFuzzInput> inputs = SavedFuzzInputs(reader);
        for (const TSavedFuzzInput& input : inputs)
            EXPECT_EQ(StoredFileFault(reader, input.Bytes), "") << input.Path;
        EXPECT_FALSE(inputs.empty());
    }
}

}  // namespace
