#include "platform/tests/support/VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

namespace {

// Generous bounds, reached only when a test already failed.
constexpr int kBoundMilliseconds = 60000;

}  // namespace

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
