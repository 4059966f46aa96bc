/*
 * Takes a named lock by opening a file in the runtime folder and placing a non-blocking exclusive
 * flock on it. The open descriptor is the lock, so release() and the destructor end it simply by
 * closing. tryTake() answers HeldElsewhere only for EWOULDBLOCK and Failed, with a stored text,
 * for any other error. waitAndTake() retries it at a fixed interval until the bound runs out.
 */
#include "platform/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include <QDeadlineTimer>
#include <QFile>

#include "platform/AppPaths.h"
#include "platform/PlatformError.h"

namespace {

// How often a waiting guard looks again whether the holder has ended.
constexpr std::chrono::milliseconds kRetryInterval{20};

}  // namespace

TInstanceGuard::TInstanceGuard(QString name) : name_(std::move(name)) {}

TInstanceGuard::~TInstanceGuard() {
    release();
}

TGuardResult TInstanceGuard::tryTake() {
    // The early return is needed because a second open of the same file would get its own flock,
    // which the lock already held would refuse.
    if (isHeld()) return TGuardResult::Taken;
    errorText_.clear();
    QString path;
    try {
        path = AppPaths::runtimeDir() + "/" + name_;
    } catch (const TPlatformError& error) {
        errorText_ = QString::fromStdString(error.what());
        return TGuardResult::Failed;
    }
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        errorText_ = "Cannot open the lock file " + path + ": " + systemErrorText();
        return TGuardResult::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return TGuardResult::Taken;
    }
    // errno is saved first, because close() may overwrite it.
    const int lockError = errno;
    ::close(fd);
    if (lockError == EWOULDBLOCK) return TGuardResult::HeldElsewhere;
    errorText_ = "Cannot lock " + path + ": " + systemErrorText(lockError);
    return TGuardResult::Failed;
}

TGuardResult TInstanceGuard::waitAndTake(std::chrono::milliseconds bound) {
    const QDeadlineTimer deadline(bound);
    for (;;) {
        const TGuardResult result = tryTake();
        // tryTake() runs at least once, even with a zero bound, and a Failed result ends the wait
        // at once.
        if (result != TGuardResult::HeldElsewhere || deadline.hasExpired()) return result;
        std::this_thread::sleep_for(kRetryInterval);
    }
}

void TInstanceGuard::release() {
    if (!isHeld()) return;
    ::close(fd_);
    fd_ = -1;
}
