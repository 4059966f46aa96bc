/*
 * Loads the branch-name file into memory at once and slices fixed-size records out of it by branch
 * number.
 */
#include "runs/BranchNameFile.h"

#include <stdexcept>

#include "engine/SafeFile.h"
#include "engine/Utilities.h"

bool TBranchNameFile::Open(const std::string& path) {
    bytes_.clear();
    try {
        bytes_ = ReadWholeFile(path);
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

std::string_view TBranchNameFile::Record(std::int32_t branch) const {
    if (branch < 1) return {};
    // Branch 3 starts at byte 2 × 98 = 196; a record cut short by the file's end counts as
    // missing.
    const std::size_t offset = static_cast<std::size_t>(branch - 1) * kBranchRecordSize;
    if (offset + kBranchRecordSize > bytes_.size()) return {};
    return std::string_view(bytes_).substr(offset, kBranchRecordSize);
}

std::string TBranchNameFile::RoutineName(std::int32_t branch) const {
    std::string_view name = Record(branch).substr(0, kBranchNameSize);
    // Without a NUL, find yields npos and all 96 bytes are kept.
    name = name.substr(0, name.find('\0'));
    return Trim(name);
}
