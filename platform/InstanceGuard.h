#pragma once
// One of the program's named mutexes ("UniqueWickam", "UniqueWickamNormal"):
// a lock file of that name in the runtime folder, held with flock for as long as
// this object holds it. The kernel drops the lock when the holding process ends
// in any way, so a crashed instance never blocks the next start. The descriptor
// is close-on-exec: child programs do not inherit the lock.
//
// The lock file itself is never deleted: deleting it while another process has
// it open would let two processes each lock a different file of the same name.

#include <chrono>

#include <QString>

enum class TGuardResult {
    Taken,          // this object holds the lock now
    HeldElsewhere,  // another process (or another guard of this one) holds it
    Failed,         // the lock could not be examined; errorText() says why
};

class TInstanceGuard {
  public:
    explicit TInstanceGuard(QString name);
    ~TInstanceGuard();
    TInstanceGuard(const TInstanceGuard&) = delete;
    TInstanceGuard& operator=(const TInstanceGuard&) = delete;

    // Takes the lock without waiting. Taking a lock this object already holds
    // answers Taken.
    TGuardResult tryTake();
    // Waits at most `bound` for the present holder to end, then takes the lock
    // (a restarted server takes over its predecessor's guard this way).
    // Answers HeldElsewhere when the holder outlived the bound.
    TGuardResult waitAndTake(std::chrono::milliseconds bound);
    // Gives the lock up; nothing happens when it is not held.
    void release();

    bool isHeld() const { return fd_ >= 0; }
    // Why the last attempt failed.
    const QString& errorText() const { return errorText_; }

  private:
    QString name_;
    QString errorText_;
    int fd_ = -1;
};
