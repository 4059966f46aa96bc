/*
 * Builds the server's program path from the recorded install path, starts that program detached
 * and keeps its process id, so that StartedServerRuns can later read from /proc whether the
 * process still lives. WaitForServerWindow polls the window registry for a class name.
 * StartedServerRuns answers true only after a successful Start.
 */
#include "ideplugin/ServerProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "platform/QSettingsStore.h"

TServerProgram TServerProgram::FromSettings() {
    const std::optional<std::string> installed = TQSettingsStore().ReadString("Installed");
    return FromInstalled(installed ? QString::fromStdString(*installed)
                                   : QStringLiteral(WK_INSTALLED_PROGRAM));
}

TServerProgram TServerProgram::FromInstalled(const QString& installedPath) {
    TServerProgram server;
    // Only the folder of the recorded path is kept, e.g. "/opt/bw/bin/workbench" gives
    // "/opt/bw/bin/wickam".
    server.Program_ = QFileInfo(installedPath).absolutePath() + "/wickam";
    return server;
}

QString TServerProgram::Command() const {
    // With Program_ "/opt/bw/bin/wickam" this gives "\"/opt/bw/bin/wickam\" -srv"; the caller
    // appends the option and the file name right after it.
    return '"' + Program_ + "\" -srv";
}

namespace {

constexpr int kWaitSteps = 15;
constexpr int kWaitStepMilliseconds = 500;

}  // namespace

bool TServerProgram::Start() {
    // Cleared first, so a failed start leaves StartedServerRuns answering false instead of asking
    // about an earlier process.
    StartedProcess = 0;
    return QProcess::startDetached(Program_, {"-srv"}, {}, &StartedProcess);
}

bool TServerProgram::StartedServerRuns() const {
    if (StartedProcess <= 0) return false;
    // The process is no child of ours: whether it lives (and is not a zombie
    // that nobody reaped yet) is read from its status.
    QFile status(QString("/proc/%1/stat").arg(StartedProcess));
    if (!status.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = status.readAll();
    // The process name in parentheses may itself hold spaces or ')', so the last ')' is taken; the
    // state letter sits one space after it, e.g. "123 (wickam) S ..." reads 'S'.
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 2, 1) != "Z";
}

std::optional<TWindowInfo> WaitForServerWindow(const QString& className,
                                               const std::function<bool()>& keepWaiting) {
    // keepWaiting is asked before every sleep, so once it says no the loop ends without another
    // 500 ms.
    for (int step = 0; step < kWaitSteps && keepWaiting(); ++step) {
        QThread::msleep(kWaitStepMilliseconds);
        if (auto window = TWindowRegistry::findWindow(className)) return window;
    }
    // One last look after the loop, which is also the only look when keepWaiting says no at once.
    return TWindowRegistry::findWindow(className);
}
