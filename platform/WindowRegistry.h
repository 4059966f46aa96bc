#pragma once
// Finds the windows of the message protocol ("FindWindow" by class name) from
// what their endpoints published in the runtime folder (WindowScan.h), without
// asking the owning process anything: a busy instance is found as quickly as an
// idle one. The files of a window whose owner has ended are removed.

#include <optional>

#include <QString>

#include "platform/handover/WindowScan.h"

struct TWindowInfo {
    QString className;
    QString title;       // empty while the window has no title
    QString socketPath;  // where TMessageClient delivers requests
};

class TWindowRegistry {
  public:
    static inline const QString kLockSuffix = QString::fromLatin1(kWindowLockSuffix);
    // The lock file's name before the window is published: finders only look
    // for ".lock".
    static inline const QString kUnpublishedSuffix = QStringLiteral(".locking");
    static inline const QString kSocketSuffix = QString::fromLatin1(kWindowSocketSuffix);
    static inline const QString kTitleSuffix = QString::fromLatin1(kWindowTitleSuffix);

    // A live window of `className` in the runtime folder, one with a title when
    // there is one; nullopt when none lives. Throws TPlatformError when the
    // runtime folder is refused.
    static std::optional<TWindowInfo> findWindow(const QString& className);

    // Removes the files of every window whose process has ended (a killed
    // instance leaves them), also a socket or title file left without its
    // lock. Throws TPlatformError when the runtime folder is refused.
    static void removeStaleWindows();
};
