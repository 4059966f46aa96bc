#include "AppPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "PlatformError.h"

namespace {

QString ensureFolder(const QString& path) {
    if (!QDir().mkpath(path)) throw TPlatformError("Cannot create the folder " + path);
    return QDir(path).absolutePath();
}

// Creates `path` (its parent must exist) with mode 0700, or checks that the
// folder that is already there is private to this user.
void ensurePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) {
        // mkdir honours the umask; the mode must be exactly 0700 whatever it is.
        if (::chmod(native.constData(), 0700) != 0)
            throw TPlatformError("Cannot set the mode of the runtime folder " + path + ": " +
                                 systemErrorText());
        return;
    }
    if (errno != EEXIST)
        throw TPlatformError("Cannot create the runtime folder " + path + ": " + systemErrorText());
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        throw TPlatformError("Cannot examine the runtime folder " + path + ": " +
                             systemErrorText());
    if (!S_ISDIR(info.st_mode))
        throw TPlatformError("The runtime folder " + path +
                             " is not a folder (a symbolic link is not accepted)");
    if (info.st_uid != ::geteuid())
        throw TPlatformError("The runtime folder " + path + " belongs to another user");
    if ((info.st_mode & 077) != 0)
        throw TPlatformError("The runtime folder " + path +
                             " is open to other users (it must have mode 0700)");
}

}  // namespace

QString AppPaths::dataDir() {
    const QString overridden = qEnvironmentVariable("WK_DATA_DIR");
    if (!overridden.isEmpty()) return ensureFolder(overridden);
    const QString programDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(programDir).isWritable()) return programDir;
    return ensureFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString AppPaths::runtimeDir() {
    QString path = qEnvironmentVariable("WK_RUNTIME_DIR");
    if (path.isEmpty()) {
        const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
        path = xdg.isEmpty() ? QStringLiteral("/tmp/wickam-%1").arg(::geteuid()) : xdg + "/wickam";
    }
    path = QDir::cleanPath(QDir(path).absolutePath());
    ensurePrivateFolder(path);
    return path;
}
