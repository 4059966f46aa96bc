/*
 * Reads a project options file into a map of lower-cased section names and picks out the folder,
 * symbol and switch values with ValueOr, falling back to defaults for anything missing; a file
 * that cannot be opened reads as empty.
 */
#include "DofOptions.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "CompilerSymbols.h"
#include "Utilities.h"

namespace {

using TSections = std::map<std::string, std::map<std::string, std::string>>;

// Section names compare without case, value names with it (switch letters).
TSections ReadSections(const std::string& file) {
    TSections sections;
    std::ifstream in(file, std::ios::binary);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.starts_with("[") && line.ends_with("]")) {
            // Lower-cased so the lookups with "directories" and "compiler" match any spelling of
            // the header.
            section = LowerCase(line.substr(1, line.size() - 2));
        } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            // emplace does not overwrite, so the first of a repeated name wins; lines before any
            // header go under the empty section name.
            sections[section].emplace(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
        }
    }
    return sections;
}

std::string Folder(std::string folder) {
    for (char& c : folder)
        if (c == '\\') c = '/';
    // Empty stays empty; "C:\out" becomes "C:/out/", and a folder already ending in "/" gains
    // nothing.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string ValueOr(const TSections& sections, const std::string& section, const std::string& name,
                    const std::string& fallback) {
    const auto found = sections.find(section);
    if (found == sections.end()) return fallback;
    const auto value = found->second.find(name);
    return value == found->second.end() ? fallback : value->second;
}

}  // namespace

TDofOptions ReadDofOptions(const std::string& file) {
    const TSections sections = ReadSections(file);
    TDofOptions dof;
    const std::string ownFolder = std::filesystem::absolute(file).parent_path().string();
    dof.OutputDir = Folder(ValueOr(sections, "directories", "OutputDir", ownFolder));
    dof.UnitOutputDir = Folder(ValueOr(sections, "directories", "UnitOutputDir", dof.OutputDir));
    dof.Conditionals = ValueOr(sections, "directories", "Conditionals", "");
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i) {
        const std::string value =
            ValueOr(sections, "compiler", std::string(1, CompilerOptions[i].Letter), "");
        // Only exactly "1" switches on; "01" or "true" switch off, and an empty value keeps
        // Default.
        dof.Switches[i] = value.empty() ? CompilerOptions[i].Default : value == "1";
    }
    return dof;
}
