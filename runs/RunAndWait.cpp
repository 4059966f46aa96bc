/*
 * Looks the program up, starts it with its output forwarded, and waits up to the time-out. It
 * answers 0, kWaitTimeout or a start error.
 */
#include "runs/RunAndWait.h"

#include "runs/ChildProcess.h"
#include "runs/FindProgram.h"

std::uint32_t RunAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                         const QString& workingFolder) {
    const QString path = FindProgram(program);
    if (path.isEmpty()) return kProgramNotFound;
    auto child = NewChild(path, arguments, workingFolder);
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->start(QIODevice::ReadOnly);
    if (!child->waitForStarted(-1)) return kStartFailed;
    // A child that ended just as waitForFinished timed out still counts as ended, because its
    // state is then NotRunning.
    const bool ended = child->waitForFinished(timeoutMs) || child->state() == QProcess::NotRunning;
    LetRunOn(std::move(child));
    return ended ? 0 : kWaitTimeout;
}
