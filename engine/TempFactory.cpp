#include "engine/TempFactory.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "engine/Trace.h"
#include "engine/Utilities.h"

namespace fs = std::filesystem;

TTempFactory TempFactory;

namespace {

// Files older than this (in days) are deleted by CleanUp.
constexpr double kCleanUpAgeDays = 0.04;

// Whether `folder` is ours alone: created here with mode 0700, or found as a
// real folder (not a link) of this user that nobody else may enter.
bool PrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0)
        // The umask may have taken bits away, never added; 0700 exactly.
        return ::chmod(folder.c_str(), 0700) == 0;
    if (errno != EEXIST) return false;
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::uint64_t UnforeseeableNumber() {
    std::uint64_t number = 0;
    if (::getrandom(&number, sizeof number, 0) == sizeof number) return number;
    // Without the kernel's source: a generator seeded from the device once.
    static std::mt19937_64 generator{std::random_device{}()};
    return generator();
}

bool OlderThanCleanUpAge(fs::file_time_type written) {
    const std::chrono::duration<double, std::ratio<86400>> age =
        fs::file_time_type::clock::now() - written;
    return age.count() > kCleanUpAgeDays;
}

}  // namespace

TTempFactory::~TTempFactory() {
    // No trace here: at exit the trace and its window may already be gone.
    DeleteListedFiles();
}

std::string TTempFactory::TempFile(const std::string& extension) {
    NoteLastAction("TTempFactory.TempFile " + extension);
    const std::string folder = Folder();
    for (;;) {
        // A number nobody can foresee: a name guessed in a shared folder could
        // be taken first, or be a link laid out to catch what we write.
        std::string name = folder + "wkh" + std::to_string(UnforeseeableNumber()) + extension;
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            Listed.push_back(name);
            return name;
        }
        if (errno != EEXIST)
            throw std::runtime_error("Cannot create the temporary file " + name + ": " +
                                     std::strerror(errno));
    }
}

void TTempFactory::DeleteThisFile(const std::string& name) {
    NoteLastAction("TTempFactory.DeleteThisFile " + name);
    std::error_code error;
    if (!fs::remove(name, error)) return;
    const auto listed = std::find(Listed.begin(), Listed.end(), name);
    if (listed != Listed.end()) Listed.erase(listed);
}

void TTempFactory::DeleteAll() {
    NoteLastAction("TTempFactory.DeleteAll");
    DeleteListedFiles();
}

void TTempFactory::CleanUp() {
    NoteLastAction("TTempFactory.CleanUp");
    while (!Listed.empty()) {
        std::error_code error;
        const fs::file_time_type written = fs::last_write_time(Listed.front(), error);
        if (!error && !OlderThanCleanUpAge(written)) return;
        fs::remove(Listed.front(), error);
        Listed.pop_front();
    }
}

std::string TTempFactory::Folder() const {
    if (CgiMode) {
        const fs::path folder = fs::path(ProgramFolder()) / "www" / "tmp";
        fs::create_directories(folder);
        return folder.string() + "/";
    }
    if (!PrivateParent.empty()) {
        // Looked at anew each time: the session's runtime folder may have been
        // emptied while the program ran.
        const std::string folder = PrivateParent + "/tmp";
        if (PrivateFolder(folder)) return folder + "/";
    }
    std::string folder = fs::temp_directory_path().lexically_normal().string();
    if (!folder.ends_with('/')) folder += '/';
    return folder;
}

void TTempFactory::DeleteListedFiles() {
    for (; !Listed.empty(); Listed.pop_front()) {
        std::error_code error;
        fs::remove(Listed.front(), error);
    }
}
