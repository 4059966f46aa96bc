#pragma once
// Reads and checks one profile result file ("__p_.qv." and a number), written
// by the runtime unit when an instrumented program ends.
//
// Layout (32-bit signed little-endian numbers): tag WK_THREADS, thread count T;
// tag WK_MAXHIT, M; tag WK_EXE_ID, path length L, the program's path (L bytes),
// the program's DOS-packed date; then T thread blocks: tag WK_ID, thread id,
// tag WK_START, start tick, tag WK_BRANCH, first branch, tag WK_END, end tick,
// for each branch 1..M its hits, time, abnormal exits and exit target, and tag
// WK_BREAK. A file is trusted only whole: every tag in place and its length
// exactly 28 + L + T * (36 + 16 * M) (M below 0 counting as 0).

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::int32_t WK_THREADS = 0x1D0F5BC3;
inline constexpr std::int32_t WK_MAXHIT = 0x35AB9FD9;
inline constexpr std::int32_t WK_EXE_ID = 0x6B9AF02E;
inline constexpr std::int32_t WK_ID = 0x2D2EC4BA;
inline constexpr std::int32_t WK_START = 0x523AC9DF;
inline constexpr std::int32_t WK_BRANCH = 0x72A8F0E1;
inline constexpr std::int32_t WK_END = 0x1FB3C594;
inline constexpr std::int32_t WK_BREAK = 0x1B01A234;

// One branch of one thread.
struct TBranchCounts {
    std::int32_t Hits = 0;
    // Ticks of the runtime's 1 ms clock from entry to close, summed.
    std::int32_t Time = 0;
    // How often the branch was closed by another branch's exit or at program end.
    std::int32_t Excepts = 0;
    // -1: last closed at program end; 0: never closed abnormally; else the
    // branch whose exit closed it the last time.
    std::int32_t ExceptTarget = 0;

    bool operator==(const TBranchCounts&) const = default;
};

struct TProfileThread {
    std::int32_t ThreadId = 0;
    std::int32_t StartTime = 0;
    // The branch of the probe that met the thread first (0 for an exit probe).
    std::int32_t FirstBranch = 0;
    std::int32_t EndTime = 0;
    // Branch k at index k - 1.
    std::vector<TBranchCounts> Branches;

    bool operator==(const TProfileThread&) const = default;
};

struct TProfileResult {
    std::int32_t MaxHit = 0;
    std::string ProgramPath;
    std::int32_t ProgramDate = 0;
    // In the order the threads first met a probe.
    std::vector<TProfileThread> Threads;

    bool operator==(const TProfileResult&) const = default;
};

enum class TProfileReadStatus { Read, CannotOpen, Damaged };

// Reads `path` into `result`. Anything but Read leaves `result` empty.
TProfileReadStatus ReadProfileResultFile(const std::string& path, TProfileResult& result);
