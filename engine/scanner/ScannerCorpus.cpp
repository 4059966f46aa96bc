/*
 * Locates the Free Pascal source tree used as a test corpus and lists its Pascal files. Both walks
 * use an error_code, so a filesystem error ends the loop quietly and returns what was gathered so
 * far.
 */
#include "engine/scanner/ScannerCorpus.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/Utilities.h"

namespace fs = std::filesystem;

std::string FpcSourceRoot() {
    std::error_code error;
    // When the variable names something that is not a folder, the result is empty; there is no
    // fallback to /usr/share/fpcsrc.
    if (const char* root = std::getenv("WK_FPC_SOURCE"); root && *root)
        return fs::is_directory(root, error) ? std::string(root) : std::string();
    std::string last;
    for (fs::directory_iterator it("/usr/share/fpcsrc", error), end; !error && it != end;
         it.increment(error))
        if (it->is_directory(error)) last = std::max(last, it->path().string());
    return last;
}

std::vector<std::string> ListPascalSources(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // The extension is lowered, so ".PAS" and ".Inc" are taken as well.
        const std::string extension = LowerCase(it->path().extension().string());
        if ((extension == ".pas" || extension == ".pp" || extension == ".inc" ||
             extension == ".dpr") &&
            it->is_regular_file(error))
            files.push_back(it->path().string());
    }
    // Sorting the full paths keeps the order independent of the order in which directories are
    // iterated.
    std::sort(files.begin(), files.end());
    return files;
}
