#include "shell/core/SelfUpdate.h"

#include <filesystem>
#include <system_error>

#include <QFileInfo>
#include <QProcess>

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const QString& file) {
    return fs::path(file.toStdString());
}

QString Why(const std::error_code& error) {
    return QString::fromStdString(error.message());
}

}  // namespace

TSelfUpdate::TSelfUpdate(QString programFile, TLog log)
    : programFile_(std::move(programFile)), log_(std::move(log)) {}

QString TSelfUpdate::NewProgramFile() const {
    return QFileInfo(programFile_).absolutePath() + "/new";
}

QString TSelfUpdate::BackupFile() const {
    return programFile_ + ".old";
}

bool TSelfUpdate::Run() const {
    return Replace() && Restart();
}

bool TSelfUpdate::Replace() const {
    const QFileInfo update(NewProgramFile());
    if (!update.isFile()) return false;
    Log("Detected Update: " + update.absoluteFilePath());
    if (!update.isExecutable()) {
        Log("Update refused: the new program is not executable");
        return false;
    }
    std::error_code error;
    fs::remove(PathOf(BackupFile()), error);
    if (error) {
        Log("Update stopped: the old backup cannot be removed: " + Why(error));
        return false;
    }
    // A second name for the running program keeps it as the backup without a
    // moment in which the program's own name is missing.
    fs::create_hard_link(PathOf(programFile_), PathOf(BackupFile()), error);
    if (error) fs::copy_file(PathOf(programFile_), PathOf(BackupFile()), error);
    if (error) {
        Log("Update stopped: the program cannot be kept as " + BackupFile() + ": " + Why(error));
        return false;
    }
    Log("Kept the old program as " + BackupFile());
    fs::rename(PathOf(NewProgramFile()), PathOf(programFile_), error);
    if (error) {
        Log("Update stopped: the new program cannot take the program's name: " + Why(error));
        return false;
    }
    return true;
}

bool TSelfUpdate::Restart() const {
    // The new server outlives this one: it must not write into the standard
    // channels of whoever started this one, which may be gone by then.
    QProcess restart;
    restart.setProgram(programFile_);
    restart.setArguments({"-srv", "-update"});
    restart.setStandardInputFile(QProcess::nullDevice());
    restart.setStandardOutputFile(QProcess::nullDevice());
    restart.setStandardErrorFile(QProcess::nullDevice());
    if (!restart.startDetached()) {
        Log("Restart failed: " + programFile_ + " did not start");
        return false;
    }
    Log("Quitting application");
    return true;
}

void TSelfUpdate::Log(const QString& line) const {
    if (log_) log_(line);
}
