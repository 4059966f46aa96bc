/*
 * Holds the four table definitions as function-local statics built on first use. It turns them
 * into CREATE TABLE and CREATE INDEX statements and checks records against them. Each CHECK
 * constraint mirrors a ValidateRecord rule: IntegerRange supplies the integer limits to both. Text
 * sizes are counted in UTF-8 characters, which is also how SQLite's length() counts text. A
 * definition's Schema is the name its file must be attached under before its statements run.
 */
#include "database/TableDefinitions.h"

#include <cstdint>
#include <limits>

#include "database/DataError.h"

namespace {

using T = TColumnType;

std::string SqlType(const TColumnDef& column) {
    // SQLite derives column affinity from these names: names containing INT give integer affinity,
    // while VARCHAR and TEXT give text affinity.
    switch (column.Type) {
        case T::Text:
            return "VARCHAR(" + std::to_string(column.Size) + ")";
        case T::Int32:
            return "INT32";
        case T::Int16:
            return "INT16";
        case T::Boolean:
            return "BOOLEAN";
        case T::Date:
            return "DATE";
        case T::DateTime:
            return "DATETIME";
        case T::Memo:
            return "TEXT";
    }
    // Reached only for a value outside the enumerators.
    return "TEXT";
}

bool IsTextType(TColumnType type) {
    // Date and DateTime are stored and validated as text.
    return type == T::Text || type == T::Date || type == T::DateTime || type == T::Memo;
}

// The stored value range of an integer column.
std::pair<std::int64_t, std::int64_t> IntegerRange(TColumnType type) {
    // Int16 gives -32768..32767, Boolean 0..1, and the remaining integer type the full int32
    // range.
    if (type == T::Int16)
        return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
    if (type == T::Boolean) return {0, 1};
    return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
}

// The storage checks the same limits as ValidateRecord, so that no other
// writer of the files can store what this program would refuse.
std::string ColumnSql(const TColumnDef& column) {
    const std::string name = column.Name;
    // {"Status", Text, 50, true} becomes "Status VARCHAR(50) NOT NULL CHECK (length(Status) <=
    // 50)". A NULL passes a CHECK, so only NOT NULL refuses it.
    std::string sql = name + " " + SqlType(column);
    if (column.Required) sql += " NOT NULL";
    if (column.Type == T::Text)
        sql += " CHECK (length(" + name + ") <= " + std::to_string(column.Size) + ")";
    else if (!IsTextType(column.Type)) {
        // {"AddBeginEnd", Boolean} gets "CHECK (AddBeginEnd BETWEEN 0 AND 1)". Date, DateTime and
        // Memo get no CHECK.
        const auto [low, high] = IntegerRange(column.Type);
        sql += " CHECK (" + name + " BETWEEN " + std::to_string(low) + " AND " +
               std::to_string(high) + ")";
    }
    return sql;
}

TTableDef MakeProjects() {
    // Entries follow the field order {Name, Type, Size, Required} and {Name, Columns, Unique,
    // CaseInsensitive}. Schema "main" is the connection's own file, while the other tables need
    // their files attached.
    return {"main",
            "Projects",
            {{"Project", T::Text, 40, true},
             {"ID", T::Int32, 0, true},
             {"Creator", T::Text, 40, true},
             {"Created", T::Date, 0, true},
             {"ProjectFile", T::Text, 255},
             {"AddBeginEnd", T::Boolean},
             {"ArrangeDecls", T::Boolean},
             {"Columns", T::Int32},
             {"CommentBeginEnd", T::Boolean},
             {"CommentLeft", T::Boolean},
             {"Copyright", T::Boolean},
             {"CopyrightText", T::Text, 255},
             {"EmptyStatements", T::Boolean},
             {"FuncInfo", T::Boolean},
             {"Header", T::Boolean},
             {"FHeader", T::Boolean},
             {"IndentSize", T::Int32},
             {"KeepEmptyLines", T::Boolean},
             {"LabelSeparate", T::Boolean},
             {"LabelUnindent", T::Boolean},
             {"FormatStyle", T::Int32},
             {"PasWordStyle", T::Int16},
             {"RenameIDs", T::Boolean},
             {"CompilerSyms", T::Text, 120},
             {"DataModSpecific", T::Text, 255},
             {"DataModShared", T::Text, 255}},
            {{"IProject", {"ProjectFile"}, true}},
            "ProjectFile"};
}

TTableDef MakeBugs() {
    // Bugs are listed by project, then by priority.
    return {"bugs",
            "Bugs",
            {{"ProjectID", T::Int32, 0, true},
             {"Status", T::Text, 50, true},
             {"Priority", T::Int32, 0, true},
             {"Severity", T::Text, 50, true},
             {"Description", T::Text, 200, true},
             {"Area", T::Text, 50},
             {"ReportedInVersion", T::Text, 20},
             {"ReportedBy", T::Text, 50},
             {"ReportedDate", T::DateTime},
             {"FixedInVersion", T::Text, 20},
             {"FixedBy", T::Text, 50},
             {"FixedDate", T::DateTime},
             {"VerifiedBy", T::Text, 50},
             {"VerifiedDate", T::DateTime},
             {"Report", T::Memo},
             {"Steps", T::Memo},
             {"Solution", T::Memo},
             {"Attachments", T::Memo}},
            {{"IStatus", {"ProjectID", "Status"}, false, true},
             {"IPriority", {"ProjectID", "Priority"}, false, true},
             {"ISeverity", {"ProjectID", "Severity"}, false, true}},
            "ProjectID, Priority"};
}

TTableDef MakeFunctions() {
    return {"pdfuncs",
            "Functions",
            {{"Project", T::Int32, 0, true},
             {"Module", T::Text, 60},
             {"FuncName", T::Text, 255},
             {"FuncDate", T::Date},
             {"FuncCRC", T::Text, 2},
             {"Programmer", T::Text, 32},
             {"Cyclomatic", T::Int32},
             {"LOC", T::Int32},
             {"Nesting", T::Int32},
             {"Comments", T::Int32}},
            {{"IProject", {"Project", "Module", "FuncName", "FuncDate", "FuncCRC"}, true}},
            "Project, Module, FuncName, FuncDate, FuncCRC"};
}

TTableDef MakeLookup() {
    return {"lookup",
            "Lookup",
            {{"LCode", T::Text, 16, true},
             {"Project", T::Int32},
             {"Lookup", T::Text, 50, true},
             {"IsDefault", T::Boolean, 0, true}},
            {{"ILook", {"LCode"}}},
            "LCode"};
}

}  // namespace

namespace {
bool StartsCharacter(char byte) {
    // UTF-8 continuation bytes have the form 10xxxxxx, and any other byte starts a character. "é"
    // (C3 A9) therefore counts once.
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}
}  // namespace

std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text)
        if (StartsCharacter(byte)) ++count;
    return count;
}

std::string LeadingCharacters(const std::string& text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (StartsCharacter(text[i]) && ++characters > count) return text.substr(0, i);
    return text;
}

const TTableDef& ProjectsTableDef() {
    // Built once on first call and kept for the whole program, so the returned reference stays
    // valid.
    static const TTableDef table = MakeProjects();
    return table;
}

const TTableDef& BugsTableDef() {
    static const TTableDef table = MakeBugs();
    return table;
}

const TTableDef& FunctionsTableDef() {
    static const TTableDef table = MakeFunctions();
    return table;
}

const TTableDef& LookupTableDef() {
    static const TTableDef table = MakeLookup();
    return table;
}

std::string QualifiedName(const TTableDef& table) {
    // Gives, for example, "bugs.Bugs".
    return std::string(table.Schema) + "." + table.Table;
}

std::vector<std::string> CreateStatements(const TTableDef& table) {
    std::string create = "CREATE TABLE " + QualifiedName(table) + " (";
    for (std::size_t i = 0; i < table.Columns.size(); ++i)
        create += (i ? ", " : "") + ColumnSql(table.Columns[i]);
    std::vector<std::string> statements{create + ")"};
    for (const auto& index : table.Indexes) {
        // SQLite takes the schema on the index name and not on the table, giving "CREATE INDEX
        // bugs.IStatus ON Bugs (ProjectID, Status COLLATE NOCASE)".
        std::string sql = std::string("CREATE ") + (index.Unique ? "UNIQUE " : "") + "INDEX " +
                          table.Schema + "." + index.Name + " ON " + table.Table + " (";
        for (std::size_t i = 0; i < index.Columns.size(); ++i) {
            // Each index column must name a column of its own table, as every definition above
            // does.
            const TColumnDef* column = FindColumn(table, index.Columns[i]);
            sql += (i ? ", " : "") + std::string(column->Name);
            if (index.CaseInsensitive && IsTextType(column->Type)) sql += " COLLATE NOCASE";
        }
        statements.push_back(sql + ")");
    }
    return statements;
}

const TColumnDef* FindColumn(const TTableDef& table, const std::string& column) {
    // The comparison is exact and case-sensitive, and the pointer refers into the static
    // definition.
    for (const auto& candidate : table.Columns)
        if (column == candidate.Name) return &candidate;
    return nullptr;
}

void ValidateRecord(const TTableDef& table, const TRecord& record) {
    // Unknown field names are refused before any column is checked.
    for (const auto& [name, value] : record.values())
        if (!FindColumn(table, name))
            throw TDataError("The table " + std::string(table.Table) + " has no field " + name +
                             ".");
    for (const auto& column : table.Columns) {
        const std::string name = column.Name;
        const std::string where = std::string(table.Table) + "." + name;
        // A missing value is allowed unless the column is Required.
        if (record.isNull(name)) {
            if (column.Required) throw TDataError("The field " + where + " needs a value.");
            continue;
        }
        if (IsTextType(column.Type)) {
            const auto text = record.text(name);
            if (!text) throw TDataError("The field " + where + " holds a text.");
            // Only Text has a size. 51 characters in Status (size 50) throw, while Memo, Date and
            // DateTime are unbounded.
            if (column.Type == T::Text && CharacterCount(*text) > std::size_t(column.Size))
                throw TDataError("The value of " + where + " is longer than " +
                                 std::to_string(column.Size) + " characters: " + *text);
        } else {
            const auto number = record.integer(name);
            if (!number) throw TDataError("The field " + where + " holds a number.");
            const auto [low, high] = IntegerRange(column.Type);
            // Priority 2147483648 or a Boolean 2 falls outside the range and throws.
            if (*number < low || *number > high)
                throw TDataError("The value of " + where +
                                 " is out of range: " + std::to_string(*number));
        }
    }
}
