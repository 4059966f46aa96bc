/*
 * Reads and writes the lookup table through the data module's database. The queries filter on the
 * category, compared without letter case, and on Project 0 or the current project.
 * SetDefaultLookup, Learn and AddForAllProjects do their work inside a TWriteTransaction and
 * commit only at the end. SeedRows builds rows without touching the database.
 */
#include "database/LookupValues.h"

#include <algorithm>

#include "database/SqliteConnection.h"
#include "database/TableAccess.h"
#include "database/WK_Data.h"

namespace {

// Project 0 marks a value offered in every project.
TRecord LookupRow(const std::string& code, std::int32_t project, const std::string& value,
                  bool isDefault) {
    TRecord row;
    row.set("LCode", code);
    row.set("Project", std::int64_t{project});
    row.set("Lookup", value);
    row.setBool("IsDefault", isDefault);
    return row;
}

// The lookup category a bug column learns into.
std::string CategoryOf(const std::string& bugColumn) {
    // Any other column maps to an empty category, which Learn treats as "do not learn". For
    // example, "Description" gives "".
    if (bugColumn == "Status" || bugColumn == "Severity" || bugColumn == "Area") return bugColumn;
    if (bugColumn == "ReportedBy" || bugColumn == "FixedBy" || bugColumn == "VerifiedBy")
        return "People";
    return {};
}

// ?1 is the category and ?2 the project, bound anew on each pass of GetDefaultLookup.
const char* const kDefaultIn = "LCode = ?1 COLLATE NOCASE AND Project = ?2 AND IsDefault = 1";

}  // namespace

std::vector<TRecord> TLookupValues::SeedRows(const TDataTexts& texts,
                                             const std::string& userNameLong) {
    std::vector<TRecord> rows;
    // Index 0 of each array becomes the default, so a new table has exactly one default status and
    // one default severity, all under Project 0.
    for (std::size_t i = 0; i < texts.Status.size(); ++i)
        rows.push_back(LookupRow("Status", 0, texts.Status[i], i == 0));
    for (std::size_t i = 0; i < texts.Severity.size(); ++i)
        rows.push_back(LookupRow("Severity", 0, texts.Severity[i], i == 0));
    rows.push_back(LookupRow("People", 0, userNameLong, true));
    return rows;
}

std::string TLookupValues::GetDefaultLookup(const std::string& code, std::int32_t currentProject) {
    // Project 0 is tried first, so a default for every project wins. When currentProject is itself
    // 0, the same query simply runs twice.
    for (const std::int32_t project : {0, currentProject}) {
        const auto rows =
            SelectRecords(data_.db(), LookupTableDef(), kDefaultIn, {code, std::int64_t{project}});
        // Of several defaults in one pass, the first row the select returns is taken.
        if (!rows.empty()) return rows.front().textOr("Lookup");
    }
    return {};
}

void TLookupValues::SetDefaultLookup(const std::string& code, const std::string& value,
                                     std::int32_t currentProject) {
    auto& db = data_.db();
    TWriteTransaction transaction(db);
    TSqliteStatement clear(db.handle(),
                           "UPDATE lookup.Lookup SET IsDefault = 0 WHERE LCode = ?1 COLLATE NOCASE "
                           "AND Project IN (0, ?2) AND IsDefault = 1");
    // Every default of the category, for Project 0 and for the current project, is cleared first.
    // After the mark at most one default remains, and none if `value` is absent. Both updates are
    // committed together.
    clear.bind(1, code).bind(2, std::int64_t{currentProject}).run();
    // Of the matching rows, the one for every project is preferred.
    TSqliteStatement mark(db.handle(),
                          "UPDATE lookup.Lookup SET IsDefault = 1 WHERE rowid = (SELECT rowid "
                          "FROM lookup.Lookup WHERE LCode = ?1 COLLATE NOCASE AND Project IN "
                          "(0, ?2) AND Lookup = ?3 COLLATE NOCASE ORDER BY Project <> 0 LIMIT 1)");
    // ORDER BY Project <> 0 sorts false before true, so a Project 0 row comes first. For example,
    // a value held both for every project and for project 5 marks only the Project 0 row.
    mark.bind(1, code).bind(2, std::int64_t{currentProject}).bind(3, value).run();
    transaction.commit();
}

bool TLookupValues::Learn(const std::string& bugColumn, const std::string& value,
                          std::int32_t currentProject) {
    const std::string code = CategoryOf(bugColumn);
    if (code.empty() || value.empty()) return false;
    // Only areas are learned per project. People, status and severity go under Project 0.
    const bool perProject = code == "Area";
    // Without the area clause the existence check spans all projects, so a value held by any
    // project's row blocks a new Project 0 row.
    const std::string condition = std::string("LCode = ?1 AND Lookup = ?2 COLLATE NOCASE") +
                                  (perProject ? " AND Project = ?3" : "");
    const TParams params =
        perProject ? TParams{code, value, std::int64_t{currentProject}} : TParams{code, value};
    auto& db = data_.db();
    TWriteTransaction transaction(db);
    // Returning here skips the commit, but nothing has been written by that point.
    if (CountRecords(db, LookupTableDef(), condition, params) > 0) return false;
    InsertRecord(db, LookupTableDef(),
                 LookupRow(code, perProject ? currentProject : 0, value, false));
    transaction.commit();
    return true;
}

std::vector<std::string> TLookupValues::Values(const std::string& code,
                                               std::int32_t currentProject) {
    std::vector<std::string> values;
    // A value held both for Project 0 and for the current project appears twice.
    for (const auto& row : SelectRecords(data_.db(), LookupTableDef(),
                                         "LCode = ?1 COLLATE NOCASE AND Project IN (0, ?2)",
                                         {code, std::int64_t{currentProject}}))
        values.push_back(row.textOr("Lookup"));
    return values;
}

std::vector<TRecord> TLookupValues::Rows(const std::string& code, std::int32_t currentProject) {
    return SelectRecords(data_.db(), LookupTableDef(),
                         "LCode = ?1 COLLATE NOCASE AND Project IN (0, ?2)",
                         {code, std::int64_t{currentProject}});
}

std::vector<std::string> TLookupValues::Categories() {
    std::vector<std::string> codes;
    // The empty condition selects every row. std::find compares exactly, so codes differing only
    // in letter case are each listed.
    for (const auto& row : SelectRecords(data_.db(), LookupTableDef(), "")) {
        const std::string code = row.textOr("LCode");
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
    return codes;
}

bool TLookupValues::AddForAllProjects(const std::string& code, const std::string& value) {
    auto& db = data_.db();
    TWriteTransaction transaction(db);
    // The check covers Project 0 only, so a value held only by some project still gets a row for
    // every project.
    if (CountRecords(db, LookupTableDef(),
                     "LCode = ?1 COLLATE NOCASE AND Project = 0 AND Lookup = ?2 COLLATE NOCASE",
                     {code, value}) > 0)
        return false;
    InsertRecord(db, LookupTableDef(), LookupRow(code, 0, value, false));
    transaction.commit();
    return true;
}

bool TLookupValues::Remove(const std::string& code, const std::string& value,
                           std::int32_t currentProject) {
    // Project 0 is tried first. The LIMIT 1 subquery deletes at most one row per pass, so
    // duplicates of the value outlive a single call.
    for (const std::int32_t project : {0, currentProject}) {
        if (DeleteRecords(data_.db(), LookupTableDef(),
                          "rowid = (SELECT rowid FROM lookup.Lookup WHERE LCode = ?1 COLLATE "
                          "NOCASE AND Project = ?2 AND Lookup = ?3 COLLATE NOCASE LIMIT 1)",
                          {code, std::int64_t{project}, value}) > 0)
            return true;
    }
    return false;
}
