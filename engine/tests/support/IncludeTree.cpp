/*
 * Finds include directives in Pascal text and copies a unit, with every file it includes
 * transitively, into a target folder with the same layout relative to a root. IncludedNames reads
 * comment tokens from OracleTokens for {$I ...} or {$INCLUDE ...}. CopyWithIncludes works through
 * a list of canonical paths, copying each file once and queueing the names it includes, which
 * FindIgnoringCase resolves.
 */
#include "engine/tests/support/IncludeTree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/fuzz/OracleTokenizer.h"

namespace fs = std::filesystem;

namespace {

// Only ASCII letters are lowered, so the result does not depend on the locale.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// `name` below `folder`, each part matched ignoring letter case; empty when
// there is none.
fs::path FindIgnoringCase(const fs::path& folder, const fs::path& name) {
    // Parts are matched one by one from `folder`, so "Inc/A.INC" finds "inc/a.inc". A missing
    // folder leaves the iterator empty and the result empty. A match that is a folder also gives
    // empty.
    fs::path found = folder;
    std::error_code error;
    for (const fs::path& part : name) {
        if (part == "." || part == "..") {
            found /= part;
            continue;
        }
        fs::path match;
        for (const auto& entry : fs::directory_iterator(found, error))
            if (Lower(entry.path().filename().string()) == Lower(part.string())) {
                match = entry.path();
                break;
            }
        if (match.empty()) return {};
        found = match;
    }
    return fs::is_regular_file(found, error) ? found : fs::path();
}

}  // namespace

std::vector<std::string> IncludedNames(const std::string& text) {
    std::vector<std::string> names;
    for (const TOracleToken& token : OracleTokens(text)) {
        if (token.Kind != TOracleTokenKind::Comment) continue;
        const std::string lower = Lower(std::string(token.Text));
        // `at` is where the directive word starts: 2 after "{$", 3 after "(*$", or 0 for any other
        // comment, which is skipped.
        std::size_t at = lower.starts_with("{$") ? 2 : lower.starts_with("(*$") ? 3 : 0;
        if (at == 0) continue;
        const std::size_t word = lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz", at);
        if (word == std::string::npos) continue;
        const std::string directive = lower.substr(at, word - at);
        // Only "i" or "include" followed by a blank counts: "{$IFDEF X}" reads "ifdef", and
        // "{$I+}" stops at "+".
        if ((directive != "i" && directive != "include") || lower[word] != ' ') continue;
        at = lower.find_first_not_of(' ', word);
        if (at == std::string::npos) continue;
        std::string name(token.Text.substr(at));
        // The name ends at the comment's closer or a line break; in a "(*" comment that is the
        // first "*".
        const std::size_t end = name.find_first_of(lower.starts_with("{") ? "}\r\n" : "*\r\n");
        if (end != std::string::npos) name.erase(end);
        // A quoted name is taken between the quotes and may hold blanks; an unquoted one ends at
        // its first blank.
        if (!name.empty() && name.front() == '\'') {
            name = name.substr(1, name.find('\'', 1) - 1);
        } else {
            name.erase(name.find_last_not_of(' ') + 1);
            if (name.find(' ') != std::string::npos) name.erase(name.find(' '));
        }
        std::replace(name.begin(), name.end(), '\\', '/');
        // "%DATE%" and the like are texts of the compiler, no files.
        if (!name.empty() && name.front() != '%') names.push_back(name);
    }
    return names;
}

std::string CopyWithIncludes(const std::string& root, const std::string& unitFile,
                             const std::string& target) {
    // Canonical paths make one file reached by two names a single entry in `copied`.
    const fs::path rootPath = fs::weakly_canonical(root);
    std::vector<fs::path> pending{fs::weakly_canonical(unitFile)};
    std::set<fs::path> copied;
    while (!pending.empty()) {
        const fs::path file = pending.back();
        pending.pop_back();
        const fs::path relative = file.lexically_relative(rootPath);
        // A file outside the root has a relative path starting with ".." and is skipped; a repeat
        // fails the insert, which also ends include cycles.
        if (relative.empty() || *relative.begin() == ".." || !copied.insert(file).second) continue;
        const fs::path copy = fs::path(target) / relative;
        fs::create_directories(copy.parent_path());
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        // Names are resolved beside the file that includes them, not beside the unit.
        for (const std::string& name : IncludedNames(ReadAll(file))) {
            if (fs::path(name).is_absolute()) continue;
            const fs::path found = FindIgnoringCase(file.parent_path(), name);
            if (!found.empty()) pending.push_back(fs::weakly_canonical(found));
        }
    }
    return (fs::path(target) / fs::weakly_canonical(unitFile).lexically_relative(rootPath))
        .string();
}
