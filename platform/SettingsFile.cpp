#include "platform/SettingsFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    return QStringLiteral("something other than a regular file");
}

QString leftAlone(const QString& path, const QString& what) {
    return "The settings file " + path + " is " + what +
           ": it is neither read nor written, and this instance keeps its settings for the "
           "session only";
}

}  // namespace

QString UserSettingsFile() {
    // Where QSettings keeps the user's settings of organisation "quorvan" and
    // application "wickam" on Linux.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/quorvan/wickam.conf";
}

std::optional<QString> SettingsFileProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return leftAlone(path, QStringLiteral("out of reach (") + std::strerror(errno) + ")");
    }
    if (S_ISREG(entry.st_mode)) return std::nullopt;
    if (!S_ISLNK(entry.st_mode)) return leftAlone(path, kindOf(entry.st_mode));
    struct stat target {};
    if (::stat(name.constData(), &target) != 0)
        return leftAlone(path, QStringLiteral("a link to nothing"));
    if (S_ISREG(target.st_mode)) return std::nullopt;
    return leftAlone(path, "a link to " + kindOf(target.st_mode));
}

void KeepSettingsIn(const QString& folder) {
    // On Linux the native format is the INI format; both are moved.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
