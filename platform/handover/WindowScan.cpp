/*
 * Finds the published windows of a class in the runtime folder from the names of their lock files,
 * and judges each one live when a shared flock on its lock file cannot be taken without blocking.
 * lockBases lists the candidate bases, IsWindowLive tests one and can remove a dead window's
 * files, readTitle reads its title within a bound, and FindPublishedWindow ties them together,
 * preferring a window with a title.
 */
#include "platform/handover/WindowScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

// The title is shown in a window caption: a few hundred bytes at most.
constexpr std::size_t kMaxTitleBytes = 4096;

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> lockBases(const std::string& folder, const std::string& className) {
    std::vector<std::string> bases;
    // The directory is closed by closedir on every return path.
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory) return bases;
    const std::string prefix = className + ".";
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        // The 5 is the length of ".lock"; the name must be strictly longer than prefix plus
        // suffix, so class "A" accepts "A.12-x.lock" as base "<folder>/A.12-x" but not "A..lock".
        if (name.size() > prefix.size() + 5 && name.compare(0, prefix.size(), prefix) == 0 &&
            endsWith(name, kWindowLockSuffix))
            bases.push_back(folder + "/" + name.substr(0, name.size() - 5));
    }
    return bases;
}

std::string readTitle(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps a FIFO from blocking the open; only
    // a regular file is read after fstat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    std::string title;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[512];
        ssize_t count = 0;
        // The loop stops once 4096 bytes are held, so the last read may overshoot by up to 511
        // bytes, which substr trims.
        while (title.size() < kMaxTitleBytes && (count = ::read(fd, buffer, sizeof buffer)) > 0)
            title.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return title.substr(0, kMaxTitleBytes);
}

// Removes the files of a window whose owner has ended. `lockFd` holds the lock
// of its lock file `base` + `lockSuffix`; the names are removed only while the
// lock file's name still names that very file, so that nothing published since
// is touched.
void removeStaleWindow(int lockFd, const std::string& base, const std::string& lockSuffix) {
    const std::string lockPath = base + lockSuffix;
    struct stat held {};
    struct stat named {};
    // A different inode or device means the name was taken by a newer window after this lock file
    // was opened.
    if (::fstat(lockFd, &held) != 0 || ::lstat(lockPath.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev)
        return;
    ::unlink(lockPath.c_str());
    ::unlink((base + kWindowSocketSuffix).c_str());
    ::unlink((base + kWindowTitleSuffix).c_str());
}

}  // namespace

bool IsWindowLive(const std::string& base, const std::string& lockSuffix, bool removeStale) {
    const int fd =
        ::open((base + lockSuffix).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    // Only EWOULDBLOCK counts as held; a successful lock, or any other error, makes the window
    // dead.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // Removal runs while this descriptor still holds the shared lock it just took; close then
    // releases it.
    if (!held && removeStale) removeStaleWindow(fd, base, lockSuffix);
    ::close(fd);
    return held;
}

std::optional<TPublishedWindow> FindPublishedWindow(const std::string& folder,
                                                    const std::string& className,
                                                    bool removeStale) {
    std::optional<TPublishedWindow> found;
    for (const std::string& base : lockBases(folder, className)) {
        if (!IsWindowLive(base, kWindowLockSuffix, removeStale)) continue;
        TPublishedWindow window{readTitle(base + kWindowTitleSuffix), base + kWindowSocketSuffix};
        const bool titled = !window.title.empty();
        // The first live window is kept as a fallback; a titled one replaces it and ends the scan,
        // so among untitled windows the one returned depends on readdir order.
        if (!found || titled) found = std::move(window);
        if (titled) break;
    }
    return found;
}
