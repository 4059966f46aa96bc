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
    const qsizetype start = lines.lastIndexOf("> " + command);
    EXPECT_GE(start, 0) << command.toStdString();
    QStringList result;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].startsWith("> "); ++i)
        result << lines[i];
    return result;
}

namespace {

// Runs xdotool on the display with `arguments`; its output, or nullopt when it
// failed or took too long.
std::optional<QString> xdotool(const QStringList& arguments, int milliseconds) {
    QProcess tool;
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(milliseconds)) {
        tool.kill();
        tool.waitForFinished();
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

}  // namespace

TVirtualDisplay::TVirtualDisplay() {
    // Xvfb picks a free display and writes its number to the given descriptor.
    Server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!Server.waitForStarted(kBoundMilliseconds)) return;
    const QDeadlineTimer deadline(kBoundMilliseconds);
    while (!Server.canReadLine() && !deadline.hasExpired() && Server.state() == QProcess::Running)
        Server.waitForReadyRead(100);
    const QString number = QString::fromLatin1(Server.readLine()).trimmed();
    if (number.isEmpty()) return;
    Display = ":" + number;
    DisplayValue.emplace("DISPLAY", Display);
    PlatformValue.emplace("QT_QPA_PLATFORM", std::nullopt);
}

TVirtualDisplay::~TVirtualDisplay() {
    PlatformValue.reset();
    DisplayValue.reset();
    if (Server.state() == QProcess::NotRunning) return;
    Server.terminate();
    if (!Server.waitForFinished(kBoundMilliseconds)) Server.kill();
}

QString TVirtualDisplay::WaitForWindowTitled(const QString& title) {
    const QDeadlineTimer deadline(kBoundMilliseconds);
    while (!deadline.hasExpired()) {
        const std::optional<QString> found =
            xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, 5000);
        if (found && !found->isEmpty()) return found->section('\n', 0, 0);
        QThread::msleep(100);
    }
    return {};
}

bool TVirtualDisplay::PressKey(const QString& id, const QString& key) {
    return xdotool({"windowfocus", "--sync", id, "key", key}, 10000).has_value();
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
