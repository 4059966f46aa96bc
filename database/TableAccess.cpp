/*
 * Builds SELECT, INSERT, UPDATE, DELETE and count statements from a TTableDef's column list and
 * qualified name. It binds TFieldValue values to numbered placeholders and turns result rows back
 * into TRecord objects. Writes run ValidateRecord before any SQL is prepared, so a refused record
 * never reaches SQLite. A caller's condition is appended after WHERE with its params bound from ?1
 * on. In UPDATE the record takes ?1..?n and the key takes ?n+1. Insert and update answer
 * sqlite3_last_insert_rowid or sqlite3_changes, both read on the same connection right after the
 * statement runs.
 */
#include "database/TableAccess.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

void Bind(TSqliteStatement& statement, int index, const TFieldValue& value) {
    // An integer or a string alternative binds as that kind. Any other alternative of the variant
    // binds NULL.
    if (const auto* number = std::get_if<std::int64_t>(&value))
        statement.bind(index, *number);
    else if (const auto* text = std::get_if<std::string>(&value))
        statement.bind(index, *text);
    else
        statement.bindNull(index);
}

void BindAll(TSqliteStatement& statement, const TParams& params) {
    // params[0] goes to ?1, params[1] to ?2, and so on.
    for (std::size_t i = 0; i < params.size(); ++i)
        Bind(statement, static_cast<int>(i + 1), params[i]);
}

std::string Where(const std::string& condition) {
    // An empty condition adds no WHERE at all, so the statement covers every row.
    return condition.empty() ? std::string() : " WHERE " + condition;
}

// The table's columns from result column `first` on.
TRecord ReadRow(const TSqliteStatement& statement, const TTableDef& table, int first = 0) {
    // Result column i maps to table.Columns[i - first]. With first = 1 (rowid in column 0), result
    // column 3 is Columns[2].
    TRecord record;
    for (int i = first; i < statement.columnCount(); ++i) {
        // A NULL column is left out of the record rather than stored as a value.
        if (statement.isNull(i)) continue;
        const TColumnDef& column = table.Columns[static_cast<std::size_t>(i - first)];
        // Int32, Int16 and Boolean columns are read as integers. Text, Date, DateTime and Memo
        // columns are read as text.
        const bool number = column.Type == TColumnType::Int32 ||
                            column.Type == TColumnType::Int16 ||
                            column.Type == TColumnType::Boolean;
        if (number)
            record.set(column.Name, statement.integer(i));
        else
            record.set(column.Name, statement.text(i));
    }
    return record;
}

std::string ColumnList(const TTableDef& table) {
    // Gives the names in stored order, such as "Project, ID, Creator, …". This is the same order
    // BindRecord binds to ?1..?n.
    std::string list;
    for (const auto& column : table.Columns)
        list += (list.empty() ? "" : ", ") + std::string(column.Name);
    return list;
}

}  // namespace

void BindRecord(TSqliteStatement& statement, const TTableDef& table, const TRecord& record) {
    // Column i goes to ?i+1, matching ColumnList, so every column of the definition is bound, not
    // only those the record holds.
    for (std::size_t i = 0; i < table.Columns.size(); ++i)
        Bind(statement, static_cast<int>(i + 1), record.value(table.Columns[i].Name));
}

std::int64_t InsertRecord(TSqliteConnection& db, const TTableDef& table, const TRecord& record) {
    ValidateRecord(table, record);
    std::string placeholders;
    // For three columns this builds "?1, ?2, ?3".
    for (std::size_t i = 1; i <= table.Columns.size(); ++i)
        placeholders += (i > 1 ? ", ?" : "?") + std::to_string(i);
    TSqliteStatement insert(db.handle(), "INSERT INTO " + QualifiedName(table) + " (" +
                                             ColumnList(table) + ") VALUES (" + placeholders + ")");
    BindRecord(insert, table, record);
    insert.run();
    // The row id of the latest insert on this connection, read right after run().
    return sqlite3_last_insert_rowid(db.handle());
}

namespace {
// Writes every column of the record into the rows where `keyName` equals `key`.
int UpdateWhere(TSqliteConnection& db, const TTableDef& table, const TRecord& record,
                const std::string& keyName, const TFieldValue& key) {
    ValidateRecord(table, record);
    std::string assignments;
    // For four columns this builds "a = ?1, b = ?2, c = ?3, d = ?4", and the key then takes ?5.
    for (std::size_t i = 0; i < table.Columns.size(); ++i)
        assignments +=
            (i ? ", " : "") + std::string(table.Columns[i].Name) + " = ?" + std::to_string(i + 1);
    const int keyIndex = static_cast<int>(table.Columns.size()) + 1;
    TSqliteStatement update(db.handle(), "UPDATE " + QualifiedName(table) + " SET " + assignments +
                                             " WHERE " + keyName + " = ?" +
                                             std::to_string(keyIndex));
    BindRecord(update, table, record);
    Bind(update, keyIndex, key);
    update.run();
    // Counts only the rows this UPDATE changed.
    return sqlite3_changes(db.handle());
}
}  // namespace

int UpdateRecord(TSqliteConnection& db, const TTableDef& table, const TRecord& record,
                 const std::string& keyColumn) {
    // The SQL uses the definition's name for the key, not the caller's string, and an unknown
    // column throws before any SQL is built.
    const TColumnDef* key = FindColumn(table, keyColumn);
    if (!key) throw std::logic_error("UpdateRecord: no column " + keyColumn);
    // The key value is the record's own, so the key column is written back with the value it is
    // matched on.
    return UpdateWhere(db, table, record, key->Name, record.value(keyColumn));
}

bool UpdateRecordAt(TSqliteConnection& db, const TTableDef& table, std::int64_t rowId,
                    const TRecord& record) {
    // With rowid as the key, a count of 0 means the row no longer exists.
    return UpdateWhere(db, table, record, "rowid", rowId) > 0;
}

std::vector<TKeyedRecord> SelectKeyedRecords(TSqliteConnection& db, const TTableDef& table,
                                             const std::string& condition, const TParams& params) {
    TSqliteStatement select(db.handle(), "SELECT rowid, " + ColumnList(table) + " FROM " +
                                             QualifiedName(table) + Where(condition) +
                                             " ORDER BY " + table.Order + ", rowid");
    BindAll(select, params);
    std::vector<TKeyedRecord> rows;
    while (select.step())
        rows.push_back({select.integer(0), ReadRow(select, table, 1)});
    return rows;
}

std::vector<TRecord> SelectRecords(TSqliteConnection& db, const TTableDef& table,
                                   const std::string& condition, const TParams& params) {
    TSqliteStatement select(db.handle(), "SELECT " + ColumnList(table) + " FROM " +
                                             QualifiedName(table) + Where(condition) +
                                             " ORDER BY " + table.Order);
    BindAll(select, params);
    std::vector<TRecord> rows;
    while (select.step())
        rows.push_back(ReadRow(select, table));
    return rows;
}

int CountRecords(TSqliteConnection& db, const TTableDef& table, const std::string& condition,
                 const TParams& params) {
    TSqliteStatement count(db.handle(),
                           "SELECT count(*) FROM " + QualifiedName(table) + Where(condition));
    BindAll(count, params);
    // count(*) always yields exactly one row, so one step is enough.
    count.step();
    return static_cast<int>(count.integer(0));
}

int DeleteRecords(TSqliteConnection& db, const TTableDef& table, const std::string& condition,
                  const TParams& params) {
    // An empty condition deletes every row of the table.
    TSqliteStatement remove(db.handle(), "DELETE FROM " + QualifiedName(table) + Where(condition));
    BindAll(remove, params);
    remove.run();
    return sqlite3_changes(db.handle());
}
