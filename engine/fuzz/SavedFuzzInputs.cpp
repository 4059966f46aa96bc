/*
 * Reads every seed and saved finding of one fuzz target into memory, the corpus folder first and
 * then the findings folder, each input paired with its path so that a replaying test can name the
 * file that failed.
 */
#include "engine/fuzz/SavedFuzzInputs.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::vector<TSavedFuzzInput> SavedFuzzInputs(const std::string& target) {
    std::vector<TSavedFuzzInput> inputs;
    // Within a folder the order is whatever the directory iterator gives, so a caller must not
    // count on it.
    for (const char* kind : {"corpus", "findings"}) {
        const fs::path folder = fs::path(WK_FUZZ_FOLDER) / kind / target;
        if (!fs::is_directory(folder)) throw std::runtime_error("No folder " + folder.string());
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with("."))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            inputs.push_back({entry.path().string(), bytes.str()});
        }
    }
    return inputs;
}
