#include "WindowRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AppPaths.h"

namespace {

QString readTitle(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Removes the files of a window whose owner has ended. `lockFd` holds the lock
// of the lock file `base` + `lockSuffix`; the name is removed only while it
// still names that very file, so that nothing published since is touched.
void removeStale(int lockFd, const QString& base, const QString& lockSuffix) {
    const QByteArray lockPath = QFile::encodeName(base + lockSuffix);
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
bool isLive(const QString& base, const QString& lockSuffix = TWindowRegistry::kLockSuffix) {
    const int fd = ::open(QFile::encodeName(base + lockSuffix).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) removeStale(fd, base, lockSuffix);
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

void TWindowRegistry::removeStaleWindows() {
    const QDir folder(AppPaths::runtimeDir());
    const auto bases = [&folder](const QString& suffix) {
        QStringList names;
        for (const QString& name : folder.entryList({"*" + suffix}, QDir::Files | QDir::System))
            names.append(folder.filePath(name.chopped(suffix.size())));
        return names;
    };
    for (const QString& lockSuffix : {kLockSuffix, kUnpublishedSuffix})
        for (const QString& base : bases(lockSuffix))
            isLive(base, lockSuffix);
    // A window makes its lock file first and removes it first, so a socket or
    // title without one belongs to nobody (or to a window being withdrawn).
    for (const QString& suffix : {kSocketSuffix, kTitleSuffix})
        for (const QString& base : bases(suffix))
            if (!QFileInfo::exists(base + kLockSuffix) &&
                !QFileInfo::exists(base + kUnpublishedSuffix))
                QFile::remove(base + suffix);
}
