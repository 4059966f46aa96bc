/*
 * Builds the path of this user's runtime folder from the environment and checks that a folder
 * found there is a real directory owned by the effective user, with no rights for group or others.
 */
#include "platform/handover/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Returns an empty string for an unset variable, so unset and set-but-empty are treated alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string RuntimeFolderPath() {
    std::string path = environment("WK_RUNTIME_DIR");
    if (path.empty()) {
        const std::string xdg = environment("XDG_RUNTIME_DIR");
        // With neither variable set and effective uid 1000, the path is "/tmp/wickam-1000".
        path = xdg.empty() ? "/tmp/wickam-" + std::to_string(::geteuid()) : xdg + "/wickam";
    }
    std::error_code error;
    std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
    // When making the path absolute fails, the path is used as it was built.
    if (error) absolute = path;
    // lexically_normal keeps a trailing separator, so it is dropped here; "/" alone is kept.
    if (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    return absolute;
}

std::string PrivateFolderProblem(const std::string& path) {
    struct stat info {};
    // lstat rather than stat, so a symbolic link is seen as a link and refused by the directory
    // check.
    if (::lstat(path.c_str(), &info) != 0)
        return "Cannot examine the runtime folder " + path + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return "The runtime folder " + path + " is not a folder (a symbolic link is not accepted)";
    if (info.st_uid != ::geteuid())
        return "The runtime folder " + path + " belongs to another user";
    // 077 masks the group and other bits: mode 0755 is refused, 0700 passes.
    if ((info.st_mode & 077) != 0)
        return "The runtime folder " + path + " is open to other users (it must have mode 0700)";
    return {};
}
