/*
 * Derives from the host the result folder and the branch-name file, so both windows look in the
 * same places.
 */
#include "ui/runs/ProfilePorts.h"

#include <filesystem>

#include "runs/ProfileFiles.h"

std::string ResultFolder(IRunResultsHost& host) {
    std::string folder = host.GetTargetDir();
    // An empty folder stays empty instead of becoming "/".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string BranchNameFileOf(IRunResultsHost& host) {
    const std::string names = ResultFolder(host) + kBranchNameFile;
    if (std::filesystem::exists(names)) return names;
    return (std::filesystem::path(host.ProjectFile()).parent_path() / kBranchNameFile).string();
}
