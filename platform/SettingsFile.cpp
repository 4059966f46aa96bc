#include "platform/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

struct TMirror {
    QString target;  // the regular file the user's settings file links to
    QString copy;    // the session's copy, which QSettings reads and writes
};
std::optional<TMirror> mirror;

// The file at `path` opened without waiting (a FIFO put there meanwhile must
// not hold the program up) and only when it is a regular file; -1 otherwise.
int openRegular(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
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

std::optional<QString> LinkedSettingsFile(const QString& path) {
    const QFileInfo link(path);
    if (!link.isSymLink()) return std::nullopt;
    const QFileInfo target(link.canonicalFilePath());
    if (target.filePath().isEmpty() || !target.isFile()) return std::nullopt;
    return target.filePath();
}

void MirrorSettingsOf(const QString& target, const QString& folder) {
    KeepSettingsIn(folder);
    mirror = TMirror{target, folder + "/quorvan/wickam.conf"};
    QDir().mkpath(QFileInfo(mirror->copy).absolutePath());
    PullMirroredSettings();
}

void PullMirroredSettings() {
    if (!mirror) return;
    const int fd = openRegular(mirror->target, O_RDONLY);
    if (fd < 0) return;
    QFile source;
    QByteArray text;
    if (source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        text = source.readAll();
    else
        ::close(fd);
    QFile copy(mirror->copy);
    if (copy.open(QIODevice::ReadOnly) && copy.readAll() == text) return;
    copy.close();
    if (copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) copy.write(text);
}

void PushMirroredSettings() {
    if (!mirror) return;
    QFile copy(mirror->copy);
    if (!copy.open(QIODevice::ReadOnly)) return;
    const QByteArray text = copy.readAll();
    const int fd = openRegular(mirror->target, O_WRONLY);
    if (fd < 0) return;
    // The file itself takes the text: what it is to its other names and to
    // whoever watches it stays.
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.constData() + written, text.size() - written);
        if (count <= 0) break;
        written += count;
    }
    const bool whole = written == text.size() && ::ftruncate(fd, written) == 0;
    ::close(fd);
    if (!whole)
        std::fprintf(stderr, "wickam: The settings could not be written whole into %s\n",
                     QFile::encodeName(mirror->target).constData());
}
