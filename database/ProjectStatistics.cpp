/*
 * Keeps a project's unit statistics in memory as rows sorted by UnitName without letter case, and
 * moves them whole between memory and the project's SQLite ".pd" file. Load replaces the rows from
 * the file, or sets an unreadable file aside and starts empty. Put, MarkContained and the lookups
 * work only on the sorted vector, so nothing reaches the file until Save rewrites the whole table
 * in one transaction. unreadableKept_, set by Load, makes every later Save refuse to write.
 */
#include "database/ProjectStatistics.h"

#include <QString>

#include <algorithm>
#include <filesystem>

#include "database/DataError.h"
#include "database/SqliteConnection.h"
#include "database/TableAccess.h"
#include "engine/Trace.h"

namespace {

// Letter case is folded by Qt's Unicode-aware comparison, so "Main" and "MAIN" name one unit.
bool SameUnit(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// This is a strict order for std::sort and upper_bound that matches SameUnit: two rows equal under
// SameUnit never compare before each other.
bool UnitBefore(const TRecord& a, const TRecord& b) {
    return QString::fromStdString(a.textOr("UnitName"))
               .compare(QString::fromStdString(b.textOr("UnitName")), Qt::CaseInsensitive) < 0;
}

// A name beside `path` that no file has yet: ".bad", ".bad1", ...
std::string FreeSetAsideName(const std::string& path) {
    // n = 0 gives "x.pd.bad", n = 1 gives "x.pd.bad1", and so on; the loop stops at the first name
    // that no file has.
    for (int n = 0;; ++n) {
        const std::string candidate = path + ".bad" + (n ? std::to_string(n) : std::string());
        if (!std::filesystem::exists(candidate)) return candidate;
    }
}

std::vector<TRecord> ReadFile(const std::string& path) {
    TSqliteConnection db(path, false);
    const TTableDef& table = ProjectStatisticsTableDef();
    // A file without the table counts as unreadable: the throw makes Load set it aside.
    if (!db.tableExists("main", table.Table))
        throw TDataError("The statistics file " + path + " holds no unit table.");
    std::vector<TRecord> rows = SelectRecords(db, table, "");
    for (TRecord& row : rows) {
        // Each row is checked against the columns, so one bad row fails the whole read. Contained
        // starts false so that only units marked afterwards count as listed.
        ValidateRecord(table, row);
        row.setBool("Contained", false);
    }
    return rows;
}

}  // namespace

const TTableDef& ProjectStatisticsTableDef() {
    using T = TColumnType;
    static const TTableDef table{"main",
                                 "Units",
                                 {{"UnitName", T::Text, 40, true},
                                  {"FileName", T::Text, 255, true},
                                  {"Scanned", T::Int32},
                                  {"FSize", T::Int32},
                                  {"BranchMin", T::Int32},
                                  {"BranchMax", T::Int32},
                                  {"CyclComp", T::Int32},
                                  {"Nesting", T::Int32},
                                  {"NumProc", T::Int32},
                                  {"NumCode", T::Int32},
                                  {"MaxProc", T::Int32},
                                  {"Contained", T::Boolean}},
                                 {{"IUnit", {"UnitName"}, true, true}},
                                 "UnitName COLLATE NOCASE"};
    return table;
}

std::string TProjectStatistics::StatisticsFile(const std::string& projectFile) {
    return std::filesystem::path(projectFile).replace_extension(".pd").string();
}

void TProjectStatistics::Load(const std::string& projectFile) {
    NoteLastAction("TRProjectsOverview.SetDataBase_to_Project " + projectFile);
    const std::string file = StatisticsFile(projectFile);
    rows_.clear();
    setAside_.clear();
    unreadableKept_ = false;
    // `ignored` collects the errors of both exists and rename. When exists fails it answers false,
    // and the file is treated as missing.
    std::error_code ignored;
    if (std::filesystem::exists(file, ignored)) {
        NoteLastAction("LoadProjectDB " + file);
        try {
            rows_ = ReadFile(file);
            std::sort(rows_.begin(), rows_.end(), UnitBefore);
            NoteLastAction("LoadProjectDB success");
            return;
        } catch (const std::exception&) {
            NoteLastAction("LoadProjectDB failure");
            const std::string aside = FreeSetAsideName(file);
            std::filesystem::rename(file, aside, ignored);
            // The rename failed, so the file still has its name. The flag keeps Save from
            // overwriting it, and Load returns without creating a file.
            if (ignored) {
                unreadableKept_ = true;
                return;
            }
            setAside_ = aside;
        }
    }
    // This is reached for a missing file or one just set aside, and it writes an empty table in
    // its place.
    Save(projectFile);
}

bool TProjectStatistics::Save(const std::string& projectFile) const {
    // An unreadable file that could not be set aside is never overwritten.
    if (unreadableKept_) return false;
    const std::string file = StatisticsFile(projectFile);
    try {
        TSqliteConnection db(file);
        TWriteTransaction transaction(db);
        const TTableDef& table = ProjectStatisticsTableDef();
        // The table is created only when it is missing; an existing table keeps its definition.
        if (!db.tableExists("main", table.Table))
            for (const std::string& statement : CreateStatements(table))
                db.exec(statement);
        // Deleting every row and then inserting rows_ in order makes the file equal the memory
        // once the commit succeeds.
        DeleteRecords(db, table, "");
        for (const TRecord& row : rows_)
            InsertRecord(db, table, row);
        transaction.commit();
        return true;
    } catch (const TDataError&) {
        return false;
    }
}

std::vector<TRecord> TProjectStatistics::ContainedRows() const {
    std::vector<TRecord> contained;
    for (const TRecord& row : rows_)
        if (row.boolean("Contained").value_or(false)) contained.push_back(row);
    return contained;
}

std::vector<TRecord>::iterator TProjectStatistics::findRow(const std::string& unitName) {
    return std::find_if(rows_.begin(), rows_.end(), [&unitName](const TRecord& row) {
        return SameUnit(row.textOr("UnitName"), unitName);
    });
}

std::optional<TRecord> TProjectStatistics::Find(const std::string& unitName) const {
    for (const TRecord& row : rows_)
        if (SameUnit(row.textOr("UnitName"), unitName)) return row;
    return std::nullopt;
}

void TProjectStatistics::Put(const TRecord& row) {
    // Validation comes first, so a bad row throws before rows_ changes.
    ValidateRecord(ProjectStatisticsTableDef(), row);
    const auto same = findRow(row.textOr("UnitName"));
    // Replacing in place keeps the order, because the new row compares equal to the old one.
    // upper_bound puts a new unit after any equal keys, so the vector stays sorted.
    if (same != rows_.end())
        *same = row;
    else
        rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), row, UnitBefore), row);
}

bool TProjectStatistics::MarkContained(const std::string& unitName) {
    const auto row = findRow(unitName);
    if (row == rows_.end()) return false;
    row->setBool("Contained", true);
    return true;
}

bool TProjectStatistics::ScannedEquals(const TRecord& row, std::uint32_t stamp) {
    const auto stored = row.integer("Scanned");
    // The stored value is the signed 32-bit form from ScannedValue, and casting it back recovers
    // the stamp: 2147483648 is stored as -2147483648 and reads back as 2147483648.
    return stored && static_cast<std::uint32_t>(*stored) == stamp;
}

std::int64_t TProjectStatistics::ScannedValue(std::uint32_t stamp) {
    // A stamp above 2147483647 wraps to a negative number so that it fits the Int32 column.
    return static_cast<std::int32_t>(stamp);
}
