#include "platform/AppPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/PlatformError.h"
#include "platform/handover/RuntimeFolder.h"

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
    if (const std::string problem = PrivateFolderProblem(native.toStdString()); !problem.empty())
        throw TPlatformError(QString::fromLocal8Bit(problem));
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
    const QString path = QFile::decodeName(RuntimeFolderPath().c_str());
    ensurePrivateFolder(path);
    return path;
}
