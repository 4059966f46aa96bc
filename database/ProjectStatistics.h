#pragma once
// The unit statistics of the open project, kept in the project's ".pd" file
// (the project file with the extension ".pd"; a SQLite file like the table
// files): one row per unit, keyed by `UnitName` without letter case.
//
// Load reads the file and marks every unit not `Contained` (the project
// manager marks the units it lists). A missing file is created empty at once.
// A file that cannot be read is set aside under a new name (".pd.bad", then
// ".pd.bad1", ...) and never overwritten, and an empty one takes its place.
// In a folder that cannot be written the statistics stay in memory: Save then
// answers false and says nothing. `Scanned` holds a packed file date whose top
// bit is set from 2044 on; it is compared as an unsigned number.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/Record.h"
#include "database/TableDefinitions.h"

// The columns of the statistics file, in stored order, and its index "IUnit".
const TTableDef& ProjectStatisticsTableDef();

class TProjectStatistics {
  public:
    // The ".pd" file of `projectFile`.
    static std::string StatisticsFile(const std::string& projectFile);

    // Loads (or creates) the statistics of `projectFile`; records the trace
    // texts "LoadProjectDB " + file, "LoadProjectDB success" or
    // "LoadProjectDB failure".
    void Load(const std::string& projectFile);
    // Writes every row into the ".pd" file of `projectFile`, whole; false when
    // the file cannot be written (the rows stay in memory).
    bool Save(const std::string& projectFile) const;

    // The rows ordered by `UnitName`.
    const std::vector<TRecord>& Rows() const { return rows_; }
    // The rows of the units listed in the project now.
    std::vector<TRecord> ContainedRows() const;
    std::optional<TRecord> Find(const std::string& unitName) const;
    // Adds or replaces the row of its `UnitName`; throws TDataError for a row
    // that does not fit the columns.
    void Put(const TRecord& row);
    // Marks the unit as listed in the project; false when there is no row.
    bool MarkContained(const std::string& unitName);
    // Where an unreadable file was set aside at the last Load; empty if none.
    const std::string& SetAside() const { return setAside_; }

    // Whether a row's `Scanned` stamp equals `stamp`, both taken unsigned.
    static bool ScannedEquals(const TRecord& row, std::uint32_t stamp);
    // The value of `Scanned` that stores `stamp`.
    static std::int64_t ScannedValue(std::uint32_t stamp);

  private:
    std::vector<TRecord>::iterator findRow(const std::string& unitName);

    std::vector<TRecord> rows_;
    std::string setAside_;
    bool unreadableKept_ = false;  // an unreadable file could not be set aside
};
