/*
 * Turns a project file path into its canonical absolute form, keeping the path as given when the
 * filesystem call fails, and traces each mapping.
 */
#include "database/ProjectPath.h"

#include <filesystem>

#include "engine/Trace.h"

std::string CanonicalProjectPath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code error;
    const auto canonical =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    const std::string result = error ? path : canonical.string();
    NoteLastAction("UNC " + path + " = " + result);
    return result;
}
