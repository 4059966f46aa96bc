/*
 * Loads and saves the process-wide identifier dictionary as a text file of one spelling per line
 * in a given folder, keyed by each spelling's lower-case form.
 */
#include "engine/analyses/IdentifierDictionary.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/TextLines.h"
#include "engine/Utilities.h"

namespace {
const char* const DictionaryFileName = "Symbols.txt";
}

TTernaryTree IdentifierTree;
ISpellingDictionary* IdentifierDictionary = &IdentifierTree;

void LoadIdentifierDictionary(const std::string& folder) {
    // Clearing first makes a reload replace earlier entries rather than merge with them, even when
    // the file turns out to be missing.
    IdentifierTree.Clear();
    IdentifierDictionary = &IdentifierTree;
    const std::string path = folder + DictionaryFileName;
    if (!std::filesystem::exists(path)) return;
    for (const std::string& line : ReadTextLines(path))
        IdentifierTree.insert(LowerCase(line), line);
}

std::string SaveIdentifierDictionary(const std::string& folder) {
    std::vector<std::string> spellings;
    IdentifierTree.DumpValues(spellings);
    try {
        WriteTextLines(folder + DictionaryFileName, spellings);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}
