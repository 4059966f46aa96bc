/*
 * Wraps the SQLite C API in three types. TSqliteConnection owns the database handle and attaches
 * further files. TSqliteStatement prepares one SQL text against that handle, binds values, steps
 * through rows and reads columns. TWriteTransaction brackets a group of writes between BEGIN
 * IMMEDIATE and COMMIT, or ROLLBACK. Every failure goes through fail() or exec(), which throw
 * TDataError carrying SQLite's message and code. A statement is used as prepare, bind, step until
 * false, then reset() to run again. It keeps the connection's raw handle, so the connection must
 * outlive it.
 */
#include "database/SqliteConnection.h"

#include <sqlite3.h>

#include "database/DataError.h"

TSqliteStatement::TSqliteStatement(sqlite3* db, const std::string& sql) : db_(db) {
    // The explicit byte length means SQLite neither needs a terminator nor scans for one.
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK)
        fail("prepare");
}

TSqliteStatement::~TSqliteStatement() {
    sqlite3_finalize(statement_);
}

// sqlite3_errmsg and sqlite3_errcode describe the most recent failed call on this connection, so
// fail() must run right after the call that failed.
void TSqliteStatement::fail(const char* what) const {
    throw TDataError(std::string("Database ") + what + " failed: " + sqlite3_errmsg(db_),
                     sqlite3_errcode(db_));
}

TSqliteStatement& TSqliteStatement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail("bind");
    return *this;
}

TSqliteStatement& TSqliteStatement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` may be destroyed before step()
    // runs.
    if (sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail("bind");
    return *this;
}

TSqliteStatement& TSqliteStatement::bindNull(int index) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail("bind");
    return *this;
}

// Anything other than a row or done throws, including SQLITE_BUSY once the busy timeout has run
// out.
bool TSqliteStatement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail("statement");
}

// Stepping until done also drains a statement that does return rows.
void TSqliteStatement::run() {
    while (step()) {
    }
}

// Clearing the bindings turns every parameter back to NULL, so no value from the previous run is
// left behind unnoticed.
void TSqliteStatement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int TSqliteStatement::columnCount() const {
    return sqlite3_column_count(statement_);
}

std::string TSqliteStatement::columnName(int index) const {
    return sqlite3_column_name(statement_, index);
}

bool TSqliteStatement::isNull(int index) const {
    return sqlite3_column_type(statement_, index) == SQLITE_NULL;
}

std::int64_t TSqliteStatement::integer(int index) const {
    return sqlite3_column_int64(statement_, index);
}

std::string TSqliteStatement::text(int index) const {
    // Text is read before its byte count, so the count measures the UTF-8 form. A NULL column
    // gives an empty string, and only isNull() tells the two apart.
    const auto* data = sqlite3_column_text(statement_, index);
    if (!data) return {};
    return std::string(reinterpret_cast<const char*>(data),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
}

TSqliteConnection::TSqliteConnection(const std::string& path, bool create) {
    // Without `create`, a missing file fails to open rather than appearing as an empty database.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int result = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (result != SQLITE_OK) {
        // sqlite3_open_v2 usually returns a handle even on failure, and that handle carries the
        // message and must still be closed. Only when it is null does the code fall back to the
        // generic text for the result code.
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
        sqlite3_close(db_);
        throw TDataError("Cannot open the table file " + path + ": " + reason, result);
    }
    // A second process that holds a lock makes statements wait up to 10000 ms before failing with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db_, BusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
}

TSqliteConnection::~TSqliteConnection() {
    sqlite3_close(db_);
}

void TSqliteConnection::exec(const std::string& sql) {
    char* message = nullptr;
    // The message is allocated by SQLite. It is copied into `reason` before sqlite3_free releases
    // it.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw TDataError("Database statement failed: " + reason, sqlite3_errcode(db_));
    }
}

void TSqliteConnection::attach(const std::string& path, const std::string& schema) {
    // A schema name cannot be a bound parameter, so it goes into the SQL text, while the path
    // travels bound as ?1.
    TSqliteStatement(db_, "ATTACH DATABASE ?1 AS " + schema).bind(1, path).run();
}

bool TSqliteConnection::tableExists(const std::string& schema, const std::string& table) {
    TSqliteStatement query(
        db_, "SELECT 1 FROM " + schema + ".sqlite_schema WHERE type = 'table' AND name = ?1");
    query.bind(1, table);
    return query.step();
}

TWriteTransaction::TWriteTransaction(TSqliteConnection& connection) : connection_(connection) {
    // IMMEDIATE takes the write lock at once, so a busy database fails here rather than at a later
    // write.
    connection_.exec("BEGIN IMMEDIATE");
}

TWriteTransaction::~TWriteTransaction() {
    // A destructor must not throw, so ROLLBACK runs through the raw call and its result is
    // ignored.
    if (open_) sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TWriteTransaction::commit() {
    // `open_` is cleared only after COMMIT succeeds. If COMMIT throws, the destructor still rolls
    // back.
    connection_.exec("COMMIT");
    open_ = false;
}
