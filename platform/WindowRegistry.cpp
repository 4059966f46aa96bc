#include "WindowRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>

#include "AppPaths.h"

namespace {

QString readTitle(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Removes the files of a window whose owner has ended. `lockFd` holds the lock
// of `lockPath`; the name is removed only while it still names that very file,
// so that nothing published since is touched.
void removeStale(int lockFd, const QString& base) {
    const QByteArray lockPath = QFile::encodeName(base + TWindowRegistry::kLockSuffix);
    struct stat held {};
    struct stat named {};
    if (::fstat(lockFd, &held) != 0 || ::stat(lockPath.constData(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev)
        return;
    ::unlink(lockPath.constData());
    QFile::remove(base + TWindowRegistry::kSocketSuffix);
    QFile::remove(base + TWindowRegistry::kTitleSuffix);
}

// Whether the owner of `base` still holds its lock; cleans up after an ended one.
bool isLive(const QString& base) {
    const int fd = ::open(QFile::encodeName(base + TWindowRegistry::kLockSuffix).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) removeStale(fd, base);
    ::close(fd);
    return held;
}

}  // namespace

std::optional<TWindowInfo> TWindowRegistry::findWindow(const QString& className) {
    const QDir folder(AppPaths::runtimeDir());
    std::optional<TWindowInfo> found;
    const QStringList locks =
        folder.entryList({className + ".*" + kLockSuffix}, QDir::Files | QDir::System);
    for (const QString& lockName : locks) {
        const QString base = folder.filePath(lockName.chopped(kLockSuffix.size()));
        if (!isLive(base)) continue;
        TWindowInfo window{className, readTitle(base + kTitleSuffix), base + kSocketSuffix};
        const bool titled = !window.title.isEmpty();
        if (!found || titled) found = std::move(window);
        if (titled) break;
    }
    return found;
}
