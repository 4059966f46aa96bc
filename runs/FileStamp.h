#pragma once
// What tells the source viewer that a file changed on disk: its modification
// time in milliseconds and its size. A file whose stamp cannot be read has an
// invalid stamp and is never offered for reloading.

#include <cstdint>
#include <string>

struct TFileStamp {
    bool Valid = false;
    std::int64_t ModifiedMs = 0;
    std::int64_t Size = 0;

    bool operator==(const TFileStamp&) const = default;
};

TFileStamp ReadFileStamp(const std::string& path);
