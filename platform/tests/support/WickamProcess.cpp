/*
 * Implements the harness that runs real wickam programs. TWickamSandbox sets the runtime, data,
 * home, settings and platform variables through TEnvironmentValue members before any program is
 * started, so every TWickamProcess inherits them. runWickam starts one program, waits for its end
 * and collects its trimmed output. waitForWindow and sendTo reach an instance through
 * TWindowRegistry by window class, not through the process handle. Each wait is bounded by
 * kProcessMilliseconds or by a caller's deadline.
 */
#include "platform/tests/support/WickamProcess.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include "platform/WindowRegistry.h"

namespace {

// Generous bounds, reached only when a test already failed.
constexpr int kProcessMilliseconds = 60000;

}  // namespace

TEnvironmentValue::TEnvironmentValue(const char* name, const std::optional<QString>& value)
    : name_(name) {
    // Saves the old value only when the variable is set, so that an unset variable is removed
    // again rather than restored as empty.
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    if (value)
        qputenv(name, value->toLocal8Bit());
    else
        qunsetenv(name);
}

TEnvironmentValue::~TEnvironmentValue() {
    if (old_)
        qputenv(name_, *old_);
    else
        qunsetenv(name_);
}

// The five variables are built after root_, in declaration order, each from its path. Only home
// and work are created here; the other folders are left to the started programs.
TWickamSandbox::TWickamSandbox()
    : runtime_("WK_RUNTIME_DIR", root_.path() + "/run"),
      data_("WK_DATA_DIR", root_.path() + "/data"),
      home_("HOME", root_.path() + "/home"),
      config_("XDG_CONFIG_HOME", root_.path() + "/config"),
      platform_("QT_QPA_PLATFORM", "offscreen") {
    EXPECT_TRUE(root_.isValid());
    QDir(root()).mkpath("home");
    QDir(root()).mkpath("work");
}

QString TWickamSandbox::writeFile(const QString& name, const QByteArray& content) const {
    const QString path = workFolder() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // A failed open is reported but the path is still returned, so the test goes on and fails at
    // its own checks.
    file.write(content);
    return path;
}

TWickamProcess::TWickamProcess(const QStringList& arguments, const QString& workingFolder,
                               const QString& program) {
    if (!workingFolder.isEmpty()) process_.setWorkingDirectory(workingFolder);
    process_.start(program, arguments);
    EXPECT_TRUE(process_.waitForStarted(kProcessMilliseconds))
        << process_.errorString().toStdString();
}

TWickamProcess::~TWickamProcess() {
    if (running()) kill();
}

bool TWickamProcess::waitForWindow(const QString& className) const {
    const QDeadlineTimer deadline(kProcessMilliseconds);
    // Stops early once the process has ended, since it can then never publish a window. A window
    // found without a title does not count yet.
    while (!deadline.hasExpired() && running()) {
        const std::optional<TWindowInfo> window = TWindowRegistry::findWindow(className);
        if (window && !window->title.isEmpty()) return true;
        QThread::msleep(20);
    }
    return false;
}

int TWickamProcess::finish() {
    return finish(QDeadlineTimer(kProcessMilliseconds));
}

int TWickamProcess::finish(const QDeadlineTimer& deadline) {
    // remainingTime() is -1 for a Forever deadline, which waitForFinished takes as no timeout. On
    // a timeout the process is left running, and the destructor kills it.
    if (!process_.waitForFinished(int(deadline.remainingTime()))) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

void TWickamProcess::kill() {
    process_.kill();
    process_.waitForFinished(kProcessMilliseconds);
}

TWickamRun runWickam(const QStringList& arguments, const QString& workingFolder) {
    TWickamProcess process(arguments, workingFolder);
    TWickamRun run;
    run.exitCode = process.finish();
    // Read after the end, so the text is complete. Trimming drops the final line end.
    run.output = process.output().trimmed();
    run.errors = process.errors().trimmed();
    return run;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TSendOutcome sendTo(const QString& className, TMessageKind kind, const QString& text,
                    const QDeadlineTimer& deadline) {
    const std::optional<TWindowInfo> window = TWindowRegistry::findWindow(className);
    EXPECT_TRUE(window) << className.toStdString();
    // EXPECT rather than ASSERT, so that the function can still return a default-built outcome.
    if (!window) return {};
    return TMessageClient::sendMessage(*window, kind, 0, text, deadline);
}
