/*
 * Turns a project options file into TDofOptions. readSections keeps only the name-value pairs of
 * the two wanted sections, in file order and with repeats kept. ReadDofFile then resolves the
 * folder values against the options file's folder and reads each switch of the global
 * CompilerOptions table by its letter. ApplySwitches is the separate step that copies the read
 * values into that table, so reading alone changes no switch.
 */
#include "shell/core/DofFile.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/scanner/CompilerSymbols.h"

namespace fs = std::filesystem;

namespace {

// The values of one section: name and value, in file order.
struct TIniSection {
    std::vector<std::pair<std::string, std::string>> Values;

    // The first value named exactly `name`, or without regard to case.
    std::optional<std::string> find(const std::string& name, bool matchCase) const {
        // Scans in file order, so when a name repeats, its first occurrence wins.
        for (const auto& [key, value] : Values)
            if (matchCase ? key == name : SameText(key, name)) return value;
        return std::nullopt;
    }
};

// An INI text's sections "Directories" and "Compiler"; the rest is passed over.
struct TDofSections {
    TIniSection Directories;
    TIniSection Compiler;
};

// Only a value that both starts and ends with a quote loses them: "C:\out" becomes C:\out, while a
// value with a single quote is kept whole.
std::string unquoted(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

TDofSections readSections(const std::string& dofFile) {
    TDofSections sections;
    std::string bytes;
    // A missing or unreadable file yields empty sections, so every value falls back to its
    // default.
    try {
        bytes = ReadWholeFile(dofFile);
    } catch (const std::runtime_error&) {
        return sections;
    }
    TIniSection* current = nullptr;
    for (const std::string_view line : SplitParts(bytes, '\n')) {
        const std::string text =
            Trim(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
        if (text.empty() || text.front() == ';') continue;
        if (text.front() == '[') {
            // Without a closing bracket find gives npos, and npos minus one keeps the rest of the
            // line, so "[Compiler" still selects the section.
            const std::string name = text.substr(1, text.find(']') - 1);
            // Any other section clears current, so its values are skipped until a wanted section
            // starts.
            current = SameText(name, "Directories") ? &sections.Directories
                      : SameText(name, "Compiler")  ? &sections.Compiler
                                                    : nullptr;
            continue;
        }
        const std::size_t equals = text.find('=');
        if (!current || equals == std::string::npos) continue;
        current->Values.emplace_back(Trim(text.substr(0, equals)),
                                     unquoted(Trim(text.substr(equals + 1))));
    }
    return sections;
}

// `folder` as this platform names it, relative to `base`, with a trailing "/";
// empty stays empty.
std::string projectFolder(std::string folder, const fs::path& base) {
    // An empty folder is returned as is, which keeps UnitOutputDir empty when the file names no
    // folder.
    if (folder.empty()) return folder;
    ReplaceAll(folder, "\\", "/");
    fs::path path(folder);
    // For example "..\bin" in /p/x.dof becomes /p/../bin, normalised to /bin/.
    if (path.is_relative()) path = base / path;
    std::string result = path.lexically_normal().string();
    if (!result.ends_with('/')) result += '/';
    return result;
}

// Accepts only a text that is wholly a decimal int: "1" gives 1, "-1" gives -1, while "1x", "" and
// "+1" give nullopt.
std::optional<int> integerOf(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

void TDofOptions::ApplySwitches() const {
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i)
        CompilerOptions[i].Value = Switches[i];
}

std::string DofFileOf(const std::string& projectFile) {
    return fs::path(projectFile).replace_extension(".dof").string();
}

TDofOptions ReadDofFile(const std::string& dofFile) {
    const TDofSections sections = readSections(dofFile);
    const fs::path base = fs::absolute(fs::path(dofFile)).parent_path();
    TDofOptions options;
    const TIniSection& folders = sections.Directories;
    const std::optional<std::string> output = folders.find("OutputDir", false);
    options.OutputDir = projectFolder(output.value_or(base.string()), base);
    // Without a folder of the file's own the units go to the project's unit
    // folder (CompileCommand.h), never beside the sources.
    options.UnitOutputDir = projectFolder(
        folders.find("UnitOutputDir", false).value_or(output ? options.OutputDir : ""), base);
    options.Conditionals = folders.find("Conditionals", false).value_or("");
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i) {
        const TCompilerOption& option = CompilerOptions[i];
        const std::optional<std::string> stored =
            sections.Compiler.find(std::string(1, option.Letter), true);
        const std::optional<int> value = stored ? integerOf(*stored) : std::nullopt;
        // Any number but 1, such as 0 or 2, switches off; a missing letter or a non-number keeps
        // Default.
        options.Switches[i] = value ? *value == 1 : option.Default;
    }
    return options;
}
