#pragma once
// A thin owner of one sqlite3 connection and its prepared statements.
//
// Every failure throws TDataError with SQLite's message. SQL texts come only
// from this module's own code; values always travel as bound parameters.
// Writers take the write lock up front (TWriteTransaction uses BEGIN
// IMMEDIATE), so two processes on the same files wait for each other through
// the busy timeout instead of deadlocking on a lock upgrade.

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class TSqliteStatement {
  public:
    TSqliteStatement(sqlite3* db, const std::string& sql);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    // Parameters are numbered from 1.
    TSqliteStatement& bind(int index, std::int64_t value);
    TSqliteStatement& bind(int index, const std::string& value);
    TSqliteStatement& bindNull(int index);

    // One step: true while a row is available; false when done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    // Makes the statement ready to run again with new bindings.
    void reset();

    int columnCount() const;
    std::string columnName(int index) const;
    bool isNull(int index) const;
    std::int64_t integer(int index) const;
    std::string text(int index) const;

  private:
    [[noreturn]] void fail(const char* what) const;
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class TSqliteConnection {
  public:
    // Opens the database file `path` for reading and writing (creating it when
    // missing and `create` is set), with the busy timeout that lets a second
    // process wait for a lock. Read-write also for reading: only a writer can
    // roll back the journal that a killed process left behind.
    explicit TSqliteConnection(const std::string& path, bool create = true);
    ~TSqliteConnection();
    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;

    // Runs SQL without parameters (schema statements of this module).
    void exec(const std::string& sql);
    // Attaches the database file `path` under the schema name `schema`.
    void attach(const std::string& path, const std::string& schema);
    bool tableExists(const std::string& schema, const std::string& table);

    sqlite3* handle() const { return db_; }

    // How long a statement waits for a lock held by another process.
    static constexpr int BusyTimeoutMs = 10000;

  private:
    sqlite3* db_ = nullptr;
};

// Holds the write lock of every attached file from construction until commit();
// rolls back when destroyed without commit (an exception left the block).
class TWriteTransaction {
  public:
    explicit TWriteTransaction(TSqliteConnection& connection);
    ~TWriteTransaction();
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;
    void commit();

  private:
    TSqliteConnection& connection_;
    bool open_ = true;
};
