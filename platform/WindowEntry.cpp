#include "platform/WindowEntry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include "platform/AppPaths.h"
#include "platform/PlatformError.h"
#include "platform/WindowRegistry.h"

TWindowEntry::TWindowEntry(const QString& className, const QString& title) {
    // What killed instances left in the runtime folder goes before a new
    // window is published there.
    TWindowRegistry::removeStaleWindows();
    // A random part keeps a new window clear of the leftovers of an ended process
    // that had the same process id.
    base_ = QStringLiteral("%1/%2.%3-%4")
                .arg(AppPaths::runtimeDir(), className)
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    const QString path = lockPath();
    lockFd_ = ::open(QFile::encodeName(path).constData(),
                     O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) throw TPlatformError("Cannot create " + path + ": " + systemErrorText());
    try {
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0)
            throw TPlatformError("Cannot lock " + path + ": " + systemErrorText());
        setTitle(title);
    } catch (...) {
        withdraw();
        throw;
    }
}

TWindowEntry::~TWindowEntry() {
    withdraw();
}

void TWindowEntry::withdraw() {
    ::unlink(QFile::encodeName(lockPath()).constData());
    QFile::remove(base_ + TWindowRegistry::kTitleSuffix);
    QFile::remove(socketPath());
    ::close(lockFd_);
}

QString TWindowEntry::socketPath() const {
    return base_ + TWindowRegistry::kSocketSuffix;
}

QString TWindowEntry::lockPath() const {
    return base_ +
           (published_ ? TWindowRegistry::kLockSuffix : TWindowRegistry::kUnpublishedSuffix);
}

void TWindowEntry::publish() {
    if (published_) return;
    const QString from = lockPath();
    const QString to = base_ + TWindowRegistry::kLockSuffix;
    // The renamed file keeps its lock: the window is never visible unlocked.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw TPlatformError("Cannot publish " + to + ": " + systemErrorText());
    published_ = true;
}

void TWindowEntry::setTitle(const QString& title) {
    QSaveFile file(base_ + TWindowRegistry::kTitleSuffix);
    if (!file.open(QIODevice::WriteOnly) || file.write(title.toUtf8()) < 0 || !file.commit())
        throw TPlatformError("Cannot write " + file.fileName() + ": " + file.errorString());
}
