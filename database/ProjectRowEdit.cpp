/*
 * Turns the text of a settings edit into a typed value for one column of the projects table, and
 * writes that value into the project's row through the data module.
 */
#include "database/ProjectRowEdit.h"

#include <charconv>

#include "database/DataError.h"
#include "database/ProjectPath.h"
#include "database/TableDefinitions.h"
#include "database/WK_Data.h"

namespace {

bool IsNumberColumn(TColumnType type) {
    // Boolean columns count as numbers, so they take a whole-number text such as "1".
    return type == TColumnType::Int32 || type == TColumnType::Int16 || type == TColumnType::Boolean;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // Only spaces and tabs at both ends are cut. For example, " 42\t" becomes "42", and an
    // all-blank text becomes "".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

TFieldValue ProjectColumnValue(const std::string& column, const std::string& text) {
    const TColumnDef* definition = FindColumn(ProjectsTableDef(), column);
    if (!definition) throw TDataError("The table Projects has no field " + column + ".");
    // This check comes after the column lookup, so an unknown column throws even for an empty
    // text.
    if (text.empty()) return {};
    if (column == "ProjectFile") return CanonicalProjectPath(text);
    if (!IsNumberColumn(definition->Type)) return text;
    const std::string number = Trimmed(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars must consume the whole trimmed text. "12x", "1.5", a blank text and a number
    // beyond the int64 range all throw.
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        throw TDataError("The field Projects." + column + " needs a whole number: " + text);
    return value;
}

bool PostProjectColumn(TWK_Data& data, std::int32_t id, const std::string& column,
                       TFieldValue value) {
    auto row = data.FindProject(id);
    // With no such row, `value` is discarded and nothing is written.
    if (!row) return false;
    row->set(column, std::move(value));
    return data.UpdateProject(*row);
}
