#pragma once
// Finds the windows of the message protocol ("FindWindow" by class name) from
// what their endpoints published in the runtime folder, without asking the
// owning process anything: a busy instance is found as quickly as an idle one.
//
// A published window is three files named "<class>.<pid>-<random>" with the
// endings ".lock" (held with flock by the owner for as long as the window
// lives), ".sock" (its local socket) and ".title" (its current title). A window
// whose lock is free belongs to a process that has ended: it counts as not
// found, and its files are removed.

#include <optional>

#include <QString>

struct TWindowInfo {
    QString className;
    QString title;       // empty while the window has no title
    QString socketPath;  // where TMessageClient delivers requests
};

class TWindowRegistry {
  public:
    static inline const QString kLockSuffix = QStringLiteral(".lock");
    // The lock file's name before the window is published: finders only look
    // for ".lock".
    static inline const QString kUnpublishedSuffix = QStringLiteral(".locking");
    static inline const QString kSocketSuffix = QStringLiteral(".sock");
    static inline const QString kTitleSuffix = QStringLiteral(".title");

    // A live window of `className` in the runtime folder, one with a title when
    // there is one; nullopt when none lives. Throws TPlatformError when the
    // runtime folder is refused.
    static std::optional<TWindowInfo> findWindow(const QString& className);

    // Removes the files of every window whose process has ended (a killed
    // instance leaves them), also a socket or title file left without its
    // lock. Throws TPlatformError when the runtime folder is refused.
    static void removeStaleWindows();
};
