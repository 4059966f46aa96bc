#pragma once
// The profile window's tree and per-unit list, made from the entries of an
// import: the project, its units and their routines, each with a time in ms.
//
// Times: within each run of consecutive entries of one routine, only the
// first entry's time counts (the routine's body branch, whose time holds its
// inner blocks'): it is added to the routine and to its unit. A unit's hits
// are the sum of all its entries' hits. Siblings are sorted by time,
// highest first (ties keep the order in which they were first read). Sums are
// 64-bit, so that many threads and files cannot overflow them.

#include <cstdint>
#include <string>
#include <vector>

#include "runs/ProfileData.h"

struct TProfileNode {
    std::string Text;
    // -1: a unit without any entry (shown "n/a").
    std::int64_t Time = 0;
    std::vector<TProfileNode> Children;
};

// One row of the per-unit list ("File", "Hits", "Total Time").
struct TModuleTotals {
    std::string Unit;
    std::int64_t Hits = 0;
    std::int64_t Time = 0;
};

struct TProfileTree {
    TProfileNode Root;
    std::vector<TModuleTotals> Modules;
};

// A routine without a name in the branch-name file is shown so.
inline constexpr char kUnnamedRoutine[] = "?";

// `projectFile` names the root (its name without folder).
TProfileTree BuildProfileTree(const std::string& projectFile,
                              const std::vector<TProfileEntry>& entries);

// The routine's name as the tree and the lists show it.
std::string RoutineText(const TProfileEntry& entry);
