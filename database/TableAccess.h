#pragma once
// Reads and writes rows of the tables described by TableDefinitions. Column
// lists come from the definitions, conditions are SQL texts of this module with
// the placeholders ?1, ?2, ... and every value is bound, so nothing a user
// typed ever becomes SQL text. Each call outside a TWriteTransaction commits at
// once.

#include <string>
#include <vector>

#include "database/Record.h"
#include "database/SqliteConnection.h"
#include "database/TableDefinitions.h"

using TParams = std::vector<TFieldValue>;

// Binds the record's value of every column, in stored order, to ?1..?n.
void BindRecord(TSqliteStatement& statement, const TTableDef& table, const TRecord& record);
// Validates (ValidateRecord) and appends the record; answers its row id.
std::int64_t InsertRecord(TSqliteConnection& db, const TTableDef& table, const TRecord& record);
// Validates the record and writes every column into the rows whose `keyColumn`
// equals the record's value of it; answers the number of rows changed.
int UpdateRecord(TSqliteConnection& db, const TTableDef& table, const TRecord& record,
                 const std::string& keyColumn);
// The rows matching `condition` ("" for all), in the table's order.
std::vector<TRecord> SelectRecords(TSqliteConnection& db, const TTableDef& table,
                                   const std::string& condition, const TParams& params = {});
// A row with SQLite's row id, for tables without a key column of their own.
struct TKeyedRecord {
    std::int64_t RowId;
    TRecord Row;
};
// As SelectRecords, each row with its row id.
std::vector<TKeyedRecord> SelectKeyedRecords(TSqliteConnection& db, const TTableDef& table,
                                             const std::string& condition,
                                             const TParams& params = {});
// Validates the record and writes every column into the row `rowId`; answers
// whether the row still existed.
bool UpdateRecordAt(TSqliteConnection& db, const TTableDef& table, std::int64_t rowId,
                    const TRecord& record);
int CountRecords(TSqliteConnection& db, const TTableDef& table, const std::string& condition,
                 const TParams& params = {});
// Deletes the rows matching `condition`; answers how many.
int DeleteRecords(TSqliteConnection& db, const TTableDef& table, const std::string& condition,
                  const TParams& params = {});
