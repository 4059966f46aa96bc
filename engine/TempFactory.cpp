#include "engine/TempFactory.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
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
        const std::string leaf = "wkh" + std::to_string(UnforeseeableNumber()) + extension;
        std::string name = folder + leaf;
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            const auto known = std::find(Folders.begin(), Folders.end(), folder);
            Listed += std::to_string(known - Folders.begin());
            if (known == Folders.end()) Folders.push_back(folder);
            Listed += '/';
            Listed += leaf;
            Listed += '\0';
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
    const std::optional<std::string> listedAs = EntryOf(name);
    if (!listedAs) return;
    // The newest names are looked at first: they go soonest.
    const std::string entry = *listedAs + '\0';
    for (std::size_t at = Listed.rfind(entry); at != std::string::npos && at >= Oldest;
         at = at == 0 ? std::string::npos : Listed.rfind(entry, at - 1)) {
        if (at == Oldest || Listed[at - 1] == '\0') {
            Listed.erase(at, entry.size());
            if (NoneListed()) DropOldest();
            return;
        }
    }
}

std::vector<std::string> TTempFactory::Files() const {
    std::vector<std::string> files;
    for (std::size_t at = Oldest; at < Listed.size(); at = Listed.find('\0', at) + 1)
        files.push_back(FullName(Listed.c_str() + at));
    return files;
}

std::optional<std::string> TTempFactory::EntryOf(const std::string& name) const {
    const std::size_t leaf = name.rfind('/') + 1;
    const auto folder = std::find(Folders.begin(), Folders.end(), name.substr(0, leaf));
    if (folder == Folders.end()) return std::nullopt;
    return std::to_string(folder - Folders.begin()) + '/' + name.substr(leaf);
}

std::string TTempFactory::FullName(std::string_view entry) const {
    const std::size_t slash = entry.find('/');
    std::size_t folder = 0;
    std::from_chars(entry.data(), entry.data() + slash, folder);
    return Folders[folder] + std::string(entry.substr(slash + 1));
}

// The room of the names dropped goes once it is half the list's; an empty
// list gives all its room back.
void TTempFactory::DropOldest() {
    if (!NoneListed()) Oldest = Listed.find('\0', Oldest) + 1;
    if (NoneListed()) {
        std::string().swap(Listed);
        Oldest = 0;
    } else if (Oldest > Listed.size() / 2) {
        Listed.erase(0, Oldest);
        Oldest = 0;
    }
}

void TTempFactory::DeleteAll() {
    NoteLastAction("TTempFactory.DeleteAll");
    DeleteListedFiles();
}

void TTempFactory::CleanUp() {
    NoteLastAction("TTempFactory.CleanUp");
    while (!NoneListed()) {
        std::error_code error;
        const std::string oldest = OldestListed();
        const fs::file_time_type written = fs::last_write_time(oldest, error);
        if (!error && !OlderThanCleanUpAge(written)) return;
        fs::remove(oldest, error);
        DropOldest();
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
    for (; !NoneListed(); DropOldest()) {
        std::error_code error;
        fs::remove(OldestListed(), error);
    }
}
