/*
 * Moves a project row's settings to and from the engine through one table of columns built by
 * SettingColumns(). Each entry pairs a column name with a take step, which writes the engine's
 * value into the row, and an apply step, which writes a stored value back. TakeFromEngine and
 * ApplyToEngine walk the same table in the same order. The steps reach the engine only through the
 * references of TEngineSettingsRef.
 */
#include "database/ProjectSettings.h"

#include <functional>
#include <vector>

#include "engine/PasPPrint.h"
#include "engine/scanner/CompilerSymbols.h"

namespace {

// One setting column: how the row takes it from the engine and how it goes
// back; an empty `apply` means the column is never applied.
struct TSettingColumn {
    const char* Column;
    // Both steps capture `Column` as a plain pointer, so each name must outlive the table; every
    // name given here is a string literal.
    std::function<void(const TEngineSettingsRef&, TRecord&)> take;
    std::function<void(const TRecord&, const TEngineSettingsRef&)> apply;
};

// One template serves every bool option, named by a pointer to member. Apply sets the field only
// when the column holds an integer, and any nonzero integer counts as true; a null or text column
// leaves the engine's flag as it is.
template <bool TEngineOptions::*Field>
TSettingColumn Flag(const char* column) {
    return {column,
            [column](const TEngineSettingsRef& e, TRecord& row) {
                row.setBool(column, e.Options.*Field);
            },
            [column](const TRecord& row, const TEngineSettingsRef& e) {
                if (const auto value = row.boolean(column)) e.Options.*Field = *value;
            }};
}

// The int option is widened to 64 bits for the row and narrowed back with static_cast on apply. A
// null or text column leaves the option unchanged.
template <int TEngineOptions::*Field>
TSettingColumn Number(const char* column) {
    return {column,
            [column](const TEngineSettingsRef& e, TRecord& row) {
                row.set(column, std::int64_t{e.Options.*Field});
            },
            [column](const TRecord& row, const TEngineSettingsRef& e) {
                if (const auto value = row.integer(column))
                    e.Options.*Field = static_cast<int>(*value);
            }};
}

// An enumeration stored as its ordinal; `count` is the number of its values.
template <typename Enum, Enum TEngineOptions::*Field>
TSettingColumn Ordinal(const char* column, int count) {
    return {column,
            [column](const TEngineSettingsRef& e, TRecord& row) {
                row.set(column, std::int64_t{static_cast<int>(e.Options.*Field)});
            },
            [column, count](const TRecord& row, const TEngineSettingsRef& e) {
                const auto value = row.integer(column);
                // Only ordinals from 0 to count-1 are applied; null and anything outside that
                // range keep the engine's value. With count 3, a stored 2 is applied while 3 or -1
                // is ignored.
                if (value && *value >= 0 && *value < count)
                    e.Options.*Field = static_cast<Enum>(*value);
            }};
}

// `field` answers a reference into the engine, so one function serves both reading and writing.
// textOr reads a null column as "", so without copyEmpty an empty or null column keeps the
// engine's text, and with copyEmpty it clears that text.
TSettingColumn Text(const char* column, std::string& (*field)(const TEngineSettingsRef&),
                    bool copyEmpty = false) {
    return {
        column,
        [column, field](const TEngineSettingsRef& e, TRecord& row) { row.set(column, field(e)); },
        [column, field, copyEmpty](const TRecord& row, const TEngineSettingsRef& e) {
            const std::string value = row.textOr(column);
            if (!value.empty() || copyEmpty) field(e) = value;
        }};
}

// The static vector is built once, on the first call; its entry order is the order in which
// columns are taken and applied.
const std::vector<TSettingColumn>& SettingColumns() {
    using O = TEngineOptions;
    static const std::vector<TSettingColumn> columns{
        Flag<&O::ArrangeDecls>("ArrangeDecls"),
        Number<&O::Columns>("Columns"),
        Flag<&O::CommentBeginEnd>("CommentBeginEnd"),
        Flag<&O::CommentLeft>("CommentLeft"),
        Flag<&O::Copyright>("Copyright"),
        Text("CopyrightText",
             [](const TEngineSettingsRef& e) -> std::string& { return e.Options.CopyrightText; }),
        Flag<&O::EmptyStatements>("EmptyStatements"),
        Flag<&O::FuncInfo>("FuncInfo"),
        Flag<&O::Header>("Header"),
        Flag<&O::FHeader>("FHeader"),
        Number<&O::IndentSize>("IndentSize"),
        {"KeepEmptyLines",
         [](const TEngineSettingsRef& e, TRecord& row) {
             // Only whether more than zero empty lines are kept is stored, so a count of 2 is
             // stored as 1. The entry has no apply step because the count cannot be rebuilt from
             // the flag.
             row.setBool("KeepEmptyLines", e.Options.Keep_EmptyLines > 0);
         },
         {}},
        Flag<&O::Label_in_separate_line>("LabelSeparate"),
        Flag<&O::Label_Unindent>("LabelUnindent"),
        Ordinal<TFormatStyle, &O::Format_Style>("FormatStyle", fs_zelbo + 1),
        Ordinal<TReservedWordStyle, &O::Pascal_word_style>("PasWordStyle", rw_upperfirst + 1),
        Flag<&O::RenameIds>("RenameIDs"),
        Text(
            "CompilerSyms",
            [](const TEngineSettingsRef& e) -> std::string& { return e.CompilerSyms; }, true),
        Text("DataModSpecific",
             [](const TEngineSettingsRef& e) -> std::string& { return e.PrivateStringsModule; }),
        Text("DataModShared",
             [](const TEngineSettingsRef& e) -> std::string& { return e.SharedStringsModule; }),
    };
    return columns;
}

}  // namespace

// The result holds references, not copies: writing through it changes the engine's own fields and
// the global CompilerSyms, so it must not outlive the engine.
TEngineSettingsRef TEngineSettingsRef::Of(TPasPPrint& engine) {
    return {engine.Options, ::CompilerSyms, engine.PrivateStringsModule,
            engine.SharedStringsModule};
}

void TProjectSettings::TakeFromEngine(const TEngineSettingsRef& engine, TRecord& row) {
    for (const auto& setting : SettingColumns())
        setting.take(engine, row);
}

void TProjectSettings::ApplyToEngine(const TRecord& row, const TEngineSettingsRef& engine) {
    // The check skips entries without an apply step, such as KeepEmptyLines; calling an empty
    // std::function would throw bad_function_call.
    for (const auto& setting : SettingColumns())
        if (setting.apply) setting.apply(row, engine);
}
