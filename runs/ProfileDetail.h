#pragma once
// The profile window's detail list for one tree level, without the list:
// which rows, which columns, the percentages and the small-entries filter.
//
// Level 0 (the project) lists unit, routine and branch; level 1 (a unit) its
// routines and branches; level 2 (a routine) its branches. With all threads,
// entries with the same key (the columns the level shows before the figures)
// are merged: hits, time and abnormal exits added, the exit target taken from
// the first entry that has one. With one thread every entry is its own row.
// The percentage is the row's time of the listed total (a total of 0 counts
// as 1); `MaxPercent` is the largest one, at least 1, filtered rows included.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "runs/ProfileData.h"

struct TDetailQuery {
    int Level = 0;
    std::string Unit;     // level 1 and 2
    std::string Routine;  // level 2, as the tree shows it
    // Nothing: all threads.
    std::optional<std::int32_t> Thread;
    bool FilterSmall = false;
    // With FilterSmall, rows at or below this percentage are left out.
    int FilterPercent = 0;
};

struct TDetailRow {
    std::string Unit;
    std::string Routine;
    std::int32_t Branch = 0;
    std::int64_t Hits = 0;
    std::int64_t Time = 0;
    std::int64_t Excepts = 0;
    std::int32_t ExceptTarget = 0;
    int Percent = 0;
};

struct TDetailList {
    int Level = 0;
    std::vector<TDetailRow> Rows;
    int MaxPercent = 1;
};

struct TDetailColumn {
    const char* Caption;
    bool RightAligned;
    int Width;
};

TDetailList FillDetail(const std::vector<TProfileEntry>& entries, const TDetailQuery& query);

// The columns a level shows, from its first key column to "% Time".
std::vector<TDetailColumn> DetailColumns(int level);
// The row's texts in those columns; "To" shows "sys" for -1 and "-" for 0,
// "% Time" the percentage and "%".
QStringList DetailCells(const TDetailRow& row, int level);
// "Excepts" is marked when there is one and the hits are at most twice it.
bool ExceptsStandOut(const TDetailRow& row);
