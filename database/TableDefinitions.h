#pragma once
// The columns, required fields, indexes and orders of the four tables, and the
// SQL that creates them. These definitions are the only source of table and
// column names in SQL texts; values never are.

#include <string>
#include <vector>

#include "database/Record.h"

enum class TColumnType { Text, Int32, Int16, Boolean, Date, DateTime, Memo };

struct TColumnDef {
    const char* Name;
    TColumnType Type;
    int Size = 0;  // the most characters of a Text column
    bool Required = false;
};

struct TIndexDef {
    const char* Name;
    std::vector<const char*> Columns;
    bool Unique = false;
    bool CaseInsensitive = false;  // text columns compare without letter case
};

struct TTableDef {
    const char* Schema;  // the name the file is attached under
    const char* Table;
    std::vector<TColumnDef> Columns;  // in stored order
    std::vector<TIndexDef> Indexes;
    const char* Order;  // the order rows are listed in: an ORDER BY list
};

const TTableDef& ProjectsTableDef();
const TTableDef& BugsTableDef();
const TTableDef& FunctionsTableDef();
const TTableDef& LookupTableDef();

// "schema.table".
std::string QualifiedName(const TTableDef& table);
// The statements that create the table and its indexes, in order.
std::vector<std::string> CreateStatements(const TTableDef& table);
const TColumnDef* FindColumn(const TTableDef& table, const std::string& column);

// Characters of UTF-8 text, as the columns' sizes count them.
std::size_t CharacterCount(const std::string& text);
// The first `count` characters of the text (all of it when shorter).
std::string LeadingCharacters(const std::string& text, std::size_t count);

// Throws TDataError naming the column when the record holds a column the
// table lacks, a value of the wrong kind, a text longer than its column holds
// (texts are refused, never cut), a number outside its type, or misses a
// required value.
void ValidateRecord(const TTableDef& table, const TRecord& record);
