/*
 * Creates unstarted QProcess objects and hands running children over to Qt's event loop to be
 * deleted.
 */
#include "runs/ChildProcess.h"

std::unique_ptr<QProcess> NewChild(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder) {
    auto child = std::make_unique<QProcess>();
    child->setProgram(program);
    child->setArguments(arguments);
    if (!workingFolder.isEmpty()) child->setWorkingDirectory(workingFolder);
    return child;
}

void LetRunOn(std::unique_ptr<QProcess> child) {
    QProcess* running = child.release();
    // Dropping every existing connection keeps the former owner's slots from firing for a child it
    // gave up.
    running->disconnect();
    // A child that is not running will emit no finished signal, so it is deleted at once.
    if (running->state() == QProcess::NotRunning) {
        running->deleteLater();
        return;
    }
    QObject::connect(running, &QProcess::readyReadStandardOutput, running,
                     [running] { running->readAllStandardOutput(); });
    QObject::connect(running, &QProcess::readyReadStandardError, running,
                     [running] { running->readAllStandardError(); });
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
}
