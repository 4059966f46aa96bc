#pragma once
// Reads the branch-name file "__n_.qv": fixed records of 98 bytes, record
// n - 1 for branch n, each a routine name of up to 96 characters (ended by a
// NUL when shorter; the bytes after it mean nothing) followed by CR LF.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kBranchRecordSize = 98;
inline constexpr std::size_t kBranchNameSize = 96;

class TBranchNameFile {
  public:
    // Reads the whole file; false (and no records) when it cannot be read.
    bool Open(const std::string& path);

    // The 98 bytes of branch `branch`'s record; empty when the file has none.
    std::string_view Record(std::int32_t branch) const;
    // The routine name of branch `branch`: the record's text up to its first
    // NUL, at most 96 characters, trimmed of blanks; empty when the file has
    // no record for it.
    std::string RoutineName(std::int32_t branch) const;

  private:
    std::string bytes_;
};
