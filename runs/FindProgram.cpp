/*
 * Turns a program name into the absolute path of an executable file, searching the running
 * program's own folder and then PATH.
 */
#include "runs/FindProgram.h"

#include <QDir>
#include <QFileInfo>

#include "engine/Utilities.h"

namespace {

QString ExecutableIn(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

}  // namespace

QString FindProgram(const QString& name) {
    if (name.isEmpty()) return {};
    // Any slash marks a folder part, so "bin/tool" resolves against the working folder and not
    // against the search list.
    if (name.contains(QLatin1Char('/'))) return ExecutableIn(name);
    QStringList folders{QString::fromStdString(ProgramFolder())};
    // An empty entry of "PATH" would mean the current folder, which is never searched.
    folders += qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        // The first folder that holds an executable regular file of that name wins.
        const QString found = ExecutableIn(QDir(folder).filePath(name));
        if (!found.isEmpty()) return found;
    }
    return {};
}
