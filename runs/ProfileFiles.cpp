/*
 * Builds the numbered result-file names and deletes those files in number order.
 */
#include "runs/ProfileFiles.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string ProfileFileName(const std::string& folder, int number) {
    return (fs::path(folder) / (std::string(kProfileFile) + "." + std::to_string(number))).string();
}

void DeleteProfileFiles(const std::string& folder) {
    std::error_code ignored;
    // remove returns false both for a missing file and on an error, so deleting stops at the first
    // gap or at the first file that cannot be removed.
    for (int number = 1; fs::remove(ProfileFileName(folder, number), ignored); ++number) {
    }
}
