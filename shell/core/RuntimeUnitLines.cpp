/*
 * Recognises compiler lines about the runtime unit: a "Compiling" line that names it, or a message
 * of the form name(position) Kind: text whose kind is not an error.
 */
#include "shell/core/RuntimeUnitLines.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kRuntimeUnit = "_instr_.pas";

// `path` names the runtime unit, in any folder and letter case.
bool namesRuntimeUnit(std::string_view path) {
    if (path.size() < kRuntimeUnit.size()) return false;
    const std::string_view name = path.substr(path.size() - kRuntimeUnit.size());
    const bool same =
        std::equal(name.begin(), name.end(), kRuntimeUnit.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    // The name must follow a '/' or be the whole path, so "my_instr_.pas" does not match.
    const bool wholeName =
        path.size() == kRuntimeUnit.size() || path[path.size() - kRuntimeUnit.size() - 1] == '/';
    return same && wholeName;
}

}  // namespace

bool IsRuntimeUnitChatter(std::string_view line) {
    constexpr std::string_view kCompiling = "Compiling ";
    if (line.starts_with(kCompiling)) return namesRuntimeUnit(line.substr(kCompiling.size()));
    const std::size_t open = line.find('(');
    const std::size_t close = line.find(") ", open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos) return false;
    if (!namesRuntimeUnit(line.substr(0, open))) return false;
    const std::string_view kind = line.substr(close + 2);
    // For "src/_Instr_.pas(3,1) Note: x" the kind is "Note: x" and the line is hidden; a line with
    // "Error:" there stays shown.
    return !kind.starts_with("Error:") && !kind.starts_with("Fatal:");
}
