/*
 * Runs idehost as a child process in script mode, writing one command per line to its standard
 * input and reading one reply line per command from its standard output, while the host writes its
 * transcript of calls to a file in the sandbox that Transcript and LinesOf read back. Do is Send
 * followed by WaitDone; calling Send alone lets a test act, such as closing a dialog, before it
 * waits. Finish closes the input to end the script, and the destructor calls it while the host
 * still runs. The free helpers record the Installed setting, link the fake server, poll the window
 * registry and kill processes found through lock files.
 */
#include "ideplugin/tests/support/HostSession.h"

#include <signal.h>

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include "platform/AppPaths.h"
#include "platform/QSettingsStore.h"
#include "platform/WindowRegistry.h"

namespace {

// One bound for every wait in this file: start, write, each command, finish and each window poll.
constexpr int kBoundMilliseconds = 60000;

}  // namespace

THostSession::THostSession(const TWickamSandbox& sandbox)
    : TranscriptFile(sandbox.root() + "/transcript.txt") {
    Host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Host.start(WK_IDEHOST_BINARY, {"--script", "-", "--transcript", TranscriptFile});
    EXPECT_TRUE(Host.waitForStarted(kBoundMilliseconds)) << Host.errorString().toStdString();
}

THostSession::~THostSession() {
    if (Host.state() != QProcess::NotRunning) Finish();
}

bool THostSession::Do(const QString& command) {
    Send(command);
    return WaitDone();
}

void THostSession::Send(const QString& command) {
    Host.write((command + '\n').toUtf8());
    Host.waitForBytesWritten(kBoundMilliseconds);
}

bool THostSession::WaitDone() {
    const QDeadlineTimer deadline(kBoundMilliseconds);
    // Polls in 100 ms steps, so a host that exits is noticed well before the 60 s deadline; a
    // reply line other than "done" makes the command count as failed.
    while (!Host.canReadLine()) {
        if (deadline.hasExpired() || Host.state() == QProcess::NotRunning) {
            ADD_FAILURE() << "idehost did not carry out its command";
            return false;
        }
        Host.waitForReadyRead(100);
    }
    return Host.readLine().trimmed() == "done";
}

int THostSession::Finish() {
    Host.closeWriteChannel();
    // A host that hangs after its input closed is killed and gives -1, as does one that crashed.
    if (!Host.waitForFinished(kBoundMilliseconds)) {
        Host.kill();
        Host.waitForFinished(kBoundMilliseconds);
        return -1;
    }
    return Host.exitStatus() == QProcess::NormalExit ? Host.exitCode() : -1;
}

QStringList THostSession::Transcript() const {
    return QString::fromUtf8(ContentOf(TranscriptFile)).split('\n', Qt::SkipEmptyParts);
}

QStringList THostSession::LinesOf(const QString& command) const {
    const QStringList lines = Transcript();
    // lastIndexOf picks the latest run of a repeated command, such as the second "click WKItemF";
    // when the command is absent, the start >= 0 guard leaves the result empty after the failed
    // expectation.
    const qsizetype start = lines.lastIndexOf("> " + command);
    EXPECT_GE(start, 0) << command.toStdString();
    QStringList result;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].startsWith("> "); ++i)
        result << lines[i];
    return result;
}

void SetInstalled(const TWickamSandbox& sandbox, const QString& programPath) {
    TQSettingsStore(sandbox.settingsFile(), {}).WriteString("Installed", programPath.toStdString());
}

QString FakeServerFolder(const TWickamSandbox& sandbox) {
    const QString folder = sandbox.root() + "/fake";
    QDir().mkpath(folder);
    QFile::link(WK_FAKE_SERVER_BINARY, folder + "/wickam");
    return folder;
}

bool WaitForWindow(const QString& className, bool live) {
    const QDeadlineTimer deadline(kBoundMilliseconds);
    while (!deadline.hasExpired()) {
        // Comparing presence with `live` lets the same loop wait either for a window to appear or
        // for all of them to go, checking every 20 ms.
        if (TWindowRegistry::findWindow(className).has_value() == live) return true;
        QThread::msleep(20);
    }
    return false;
}

QList<qint64> WindowProcesses() {
    // A window's files are named "<class>.<pid>-<random>.lock".
    static const QRegularExpression name(R"(^\w+\.(\d+)-.*\.lock$)");
    QList<qint64> processes;
    for (const QString& file : QDir(AppPaths::runtimeDir()).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        // A file that does not match, or a pid of 0, is skipped; several lock files of one process
        // give one pid.
        const qint64 pid = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        if (pid > 0 && !processes.contains(pid)) processes << pid;
    }
    return processes;
}

void KillWindowProcesses() {
    for (const qint64 pid : WindowProcesses())
        kill(static_cast<pid_t>(pid), SIGKILL);
}

QByteArray ContentOf(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty, which Transcript and ServerLog turn into an
    // empty list.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
