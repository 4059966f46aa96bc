/*
 * Builds the detail rows. FillDetail filters the entries through Listed, merges the entries that
 * share a MergeKey when no thread is chosen, then sets each row's percentage of the listed total
 * and drops small rows. DetailColumns and DetailCells both skip the first `level` key columns, so
 * the cells line up with the columns of the same level.
 */
#include "runs/ProfileDetail.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Trace.h"
#include "runs/ProfileTree.h"

namespace {

// The order must match the cells of DetailCells, because a level drops this many leading entries.
constexpr TDetailColumn kColumns[] = {
    {"Unit", false, 80},     {"Function", false, 100}, {"Branch", true, 50}, {"Hits", true, 60},
    {"Time [ms]", true, 60}, {"Excepts", true, 50},    {"To", true, 35},     {"% Time", false, 80},
};

bool Listed(const TProfileEntry& entry, const TDetailQuery& query) {
    if (query.Thread && entry.ThreadId != *query.Thread) return false;
    // Levels 1 and 2 need the unit, and level 2 also needs the routine as RoutineText shows it.
    if (query.Level >= 1 && entry.UnitName != query.Unit) return false;
    if (query.Level >= 2 && RoutineText(entry) != query.Routine) return false;
    return true;
}

// Level 2 merges by branch, level 1 by branch and routine, level 0 by branch, routine and unit,
// with \x01 between the parts. Example: branch 12 of routine "Foo" in unit "Main" at level 0 gives
// "12\x01Foo\x01Main".
std::string MergeKey(const TProfileEntry& entry, int level) {
    std::string key = std::to_string(entry.BranchNo);
    if (level <= 1) key += '\x01' + RoutineText(entry);
    if (level == 0) key += '\x01' + entry.UnitName;
    return key;
}

}  // namespace

TDetailList FillDetail(const std::vector<TProfileEntry>& entries, const TDetailQuery& query) {
    NoteLastAction("TFrmProfile.TVProfileClick");
    TDetailList list;
    list.Level = query.Level;
    std::unordered_map<std::string, std::size_t> merged;
    std::int64_t total = 0;
    for (const TProfileEntry& entry : entries) {
        if (!Listed(entry, query)) continue;
        // Every listed entry is counted before merging and filtering, so the percentages are
        // shares of all listed time.
        total += entry.TimeMs;
        if (!query.Thread) {
            // The stored index is the one the new row gets when it is pushed below.
            const auto [at, added] =
                merged.try_emplace(MergeKey(entry, query.Level), list.Rows.size());
            if (!added) {
                TDetailRow& row = list.Rows[at->second];
                row.Hits += entry.HitCount;
                row.Time += entry.TimeMs;
                row.Excepts += entry.ExceptCount;
                // The target is overwritten while it is 0 or -1, so a later positive target
                // replaces both, and a positive one stays.
                if (row.ExceptTarget <= 0) row.ExceptTarget = entry.ExceptTarget;
                continue;
            }
        }
        list.Rows.push_back({entry.UnitName, RoutineText(entry), entry.BranchNo, entry.HitCount,
                             entry.TimeMs, entry.ExceptCount, entry.ExceptTarget, 0});
    }
    // With a total of 1 every percentage is 0, and the division is defined.
    if (total == 0) total = 1;
    std::vector<TDetailRow> kept;
    kept.reserve(list.Rows.size());
    for (TDetailRow& row : list.Rows) {
        // Integer division truncates: 333 ms of 1000 gives 33.
        row.Percent = static_cast<int>(row.Time * 100 / total);
        list.MaxPercent = std::max(list.MaxPercent, row.Percent);
        // A row exactly at FilterPercent is dropped too.
        if (!query.FilterSmall || row.Percent > query.FilterPercent) kept.push_back(std::move(row));
    }
    list.Rows = std::move(kept);
    return list;
}

std::vector<TDetailColumn> DetailColumns(int level) {
    // Level 0 starts at "Unit", 1 at "Function" and 2 at "Branch"; other values are clamped into
    // that range.
    return {std::begin(kColumns) + std::clamp(level, 0, 2), std::end(kColumns)};
}

QStringList DetailCells(const TDetailRow& row, int level) {
    QStringList cells;
    if (level == 0) cells << QString::fromStdString(row.Unit);
    if (level <= 1) cells << QString::fromStdString(row.Routine);
    const QString target = row.ExceptTarget == -1  ? QStringLiteral("sys")
                           : row.ExceptTarget == 0 ? QStringLiteral("-")
                                                   : QString::number(row.ExceptTarget);
    cells << QString::number(row.Branch) << QString::number(row.Hits) << QString::number(row.Time)
          << QString::number(row.Excepts) << target << QString::number(row.Percent) + "%";
    return cells;
}

// Example: 3 excepts with 6 hits stand out; with 7 hits they do not.
bool ExceptsStandOut(const TDetailRow& row) {
    return row.Excepts >= 1 && row.Hits <= 2 * row.Excepts;
}
