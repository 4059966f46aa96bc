/*
 * Builds the data module on one SQLite connection. The constructor prepares the projects file
 * before the connection opens it as its main database. It then attaches the bugs and routine
 * files, each prepared first. Every missing table is created under a write transaction. The lookup
 * table waits for OpenLookup(). The project operations go through the record helpers on that
 * connection. Adding a project draws a free random ID in the same transaction as its insert.
 * Deleting removes the project's rows from all four tables at once, so the lookup table must be
 * attached first.
 */
#include "database/WK_Data.h"

#include <stdexcept>

#include "database/LookupValues.h"
#include "database/TableAccess.h"
#include "engine/Trace.h"

namespace {

// The projects table must be ready before the connection opens it, hence this
// step ahead of the member initialisation.
std::string PreparedProjectsFile(const TTableFiles& files, bool backup,
                                 std::vector<std::string>& notices) {
    for (auto& notice : files.prepare(ProjectsTableDef(), backup))
        notices.push_back(std::move(notice));
    return files.path(ProjectsTableDef());
}

}  // namespace

// Members initialise in declaration order, so setup_, files_ and notices_ already exist when db_'s
// initialiser prepares the projects file and appends to notices_. Moving db_ above them in the
// header would break this. Server mode passes false, so no backup is taken.
TWK_Data::TWK_Data(TDataSetup setup)
    : setup_(std::move(setup)),
      files_(setup_.DataDir, setup_.ProgramName),
      db_(PreparedProjectsFile(files_, !setup_.ServerMode, notices_)),
      random_(std::random_device{}()) {
    NoteLastAction("WK_DataCreate");
    // The projects file is the main database, already prepared in the initialiser, so it is not
    // attached again.
    openTable(ProjectsTableDef(), false);
    openTable(BugsTableDef(), true);
    openTable(FunctionsTableDef(), true);
}

void TWK_Data::OpenLookup() {
    NoteLastAction("OpenLookup");
    // A second call changes nothing, though the action is still noted.
    if (lookupOpen_) return;
    openTable(LookupTableDef(), true);
    lookupOpen_ = true;
}

void TWK_Data::openTable(const TTableDef& table, bool attach) {
    if (attach) {
        // The file is set aside or widened before it is attached, because the connection must
        // never attach an unreadable file.
        for (auto& notice : files_.prepare(table, !setup_.ServerMode))
            notices_.push_back(std::move(notice));
        db_.attach(files_.path(table), table.Schema);
    }
    createTable(table);
}

void TWK_Data::createTable(const TTableDef& table) {
    // Another instance may be creating the same file at this moment: the check
    // runs under the write lock.
    TWriteTransaction transaction(db_);
    // An existing table ends the method without committing, so nothing is written.
    if (db_.tableExists(table.Schema, table.Table)) return;
    NoteLastAction(std::string("Create_new_") + table.Table + "Table");
    for (const auto& statement : CreateStatements(table))
        db_.exec(statement);
    // This compares addresses, so only the object LookupTableDef() returns gets seed rows, not a
    // copy of it. The seeds use the current texts and user name.
    if (&table == &LookupTableDef())
        for (const auto& row : TLookupValues::SeedRows(texts(), userNameLong()))
            InsertRecord(db_, table, row);
    transaction.commit();
}

TRecord TWK_Data::NewProjectRow() const {
    TRecord row;
    row.set("Created", TodayText());
    row.set("Creator", userNameLong());
    row.set("Project", texts().NoName);
    return row;
}

std::int32_t TWK_Data::NewProjectID() {
    // The design's formula, redrawn until the number is free: 0 means "every
    // project" to the lookup table and a shared number would merge two
    // projects' bugs and routines.
    std::uniform_int_distribution<std::int32_t> high(0, 32766), low(0, 65534);
    for (;;) {
        // Range: high 0..32766 and low 0..65534, so the largest value is 32766·65536 + 65534 =
        // 2,147,418,110, which fits in int32. Example: high 1 and low 5 give 65541.
        const std::int32_t id = (high(random_) << 16) + low(random_);
        if (id != 0 && CountRecords(db_, ProjectsTableDef(), "ID = ?1", {std::int64_t{id}}) == 0)
            return id;
    }
}

std::int32_t TWK_Data::AddProject(TRecord row) {
    NoteLastAction("CDProjectsAfterInsert");
    TWriteTransaction transaction(db_);
    // The ID is drawn under the same write transaction as the insert, so no other writer can take
    // the number between the check and the insert.
    const std::int32_t id = NewProjectID();
    row.set("ID", std::int64_t{id});
    InsertRecord(db_, ProjectsTableDef(), row);
    transaction.commit();
    return id;
}

bool TWK_Data::UpdateProject(const TRecord& row) {
    // A row count of 0 means no project had the row's ID.
    return UpdateRecord(db_, ProjectsTableDef(), row, "ID") > 0;
}

std::optional<TRecord> TWK_Data::FindProject(std::int32_t id) {
    auto rows = SelectRecords(db_, ProjectsTableDef(), "ID = ?1", {std::int64_t{id}});
    if (rows.empty()) return std::nullopt;
    // Only the first matching row is answered.
    return rows.front();
}

std::optional<TRecord> TWK_Data::FindProjectByFile(const std::string& projectFile) {
    auto rows = SelectRecords(db_, ProjectsTableDef(), "ProjectFile = ?1", {projectFile});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::vector<TRecord> TWK_Data::Projects() {
    return SelectRecords(db_, ProjectsTableDef(), "");
}

TProjectDetails TWK_Data::CountDetails(std::int32_t id) {
    const TParams key{std::int64_t{id}};
    // The routine table keys its rows by "Project", the bug table by "ProjectID".
    return {CountRecords(db_, FunctionsTableDef(), "Project = ?1", key),
            CountRecords(db_, BugsTableDef(), "ProjectID = ?1", key)};
}

void TWK_Data::DeleteProject(std::int32_t id) {
    // The lookup table is only attached by OpenLookup(); without it the delete below would reach a
    // table the connection does not know.
    if (!lookupOpen_) throw std::logic_error("DeleteProject before OpenLookup");
    const TParams key{std::int64_t{id}};
    TWriteTransaction transaction(db_);
    // All four deletes share one transaction, so a failure part-way commits none of them.
    DeleteRecords(db_, FunctionsTableDef(), "Project = ?1", key);
    DeleteRecords(db_, BugsTableDef(), "ProjectID = ?1", key);
    DeleteRecords(db_, LookupTableDef(), "Project = ?1", key);
    DeleteRecords(db_, ProjectsTableDef(), "ID = ?1", key);
    transaction.commit();
}

std::vector<TRecord> TWK_Data::Routines(std::int32_t projectID) {
    return SelectRecords(db_, FunctionsTableDef(), "Project = ?1", {std::int64_t{projectID}});
}
