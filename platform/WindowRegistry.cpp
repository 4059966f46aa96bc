/*
 * Finds and cleans up the windows that endpoints published in the runtime folder, going only by
 * file names and locks there. findWindow leaves the search to FindPublishedWindow and turns its
 * bytes into Qt strings. removeStaleWindows checks every lock file, published or not, with
 * IsWindowLive, then removes any socket or title file that no lock file of either name goes with.
 */
#include "platform/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/AppPaths.h"
#include "platform/handover/WindowScan.h"

std::optional<TWindowInfo> TWindowRegistry::findWindow(const QString& className) {
    const std::optional<TPublishedWindow> window = FindPublishedWindow(
        QFile::encodeName(AppPaths::runtimeDir()).toStdString(), className.toStdString(), true);
    if (!window) return std::nullopt;
    // The title is read as UTF-8 and the socket path is decoded with the file system's encoding,
    // the reverse of the encodeName used for the folder.
    return TWindowInfo{className, QString::fromUtf8(window->title),
                       QFile::decodeName(window->socketPath.c_str())};
}

void TWindowRegistry::removeStaleWindows() {
    const QDir folder(AppPaths::runtimeDir());
    // For the suffix ".x", the file "folder/a.1-f.x" gives the base "folder/a.1-f". QDir::System
    // is needed so that sockets, which are not regular files, are listed too.
    const auto bases = [&folder](const QString& suffix) {
        QStringList names;
        for (const QString& name : folder.entryList({"*" + suffix}, QDir::Files | QDir::System))
            names.append(folder.filePath(name.chopped(suffix.size())));
        return names;
    };
    for (const QString& lockSuffix : {kLockSuffix, kUnpublishedSuffix})
        for (const QString& base : bases(lockSuffix))
            IsWindowLive(QFile::encodeName(base).toStdString(), lockSuffix.toStdString(), true);
    // A window makes its lock file first and removes it first, so a socket or
    // title without one belongs to nobody (or to a window being withdrawn).
    for (const QString& suffix : {kSocketSuffix, kTitleSuffix})
        for (const QString& base : bases(suffix))
            if (!QFileInfo::exists(base + kLockSuffix) &&
                !QFileInfo::exists(base + kUnpublishedSuffix))
                QFile::remove(base + suffix);
}
