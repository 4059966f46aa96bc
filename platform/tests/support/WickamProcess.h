#pragma once
// Real wickam processes for the integration tests. A TWickamSandbox gives a test
// its own runtime, data, home and settings folders (through the environment,
// which the started programs inherit) and the offscreen platform; a
// TWickamProcess is one started program. Every wait is bounded, so a test that
// goes wrong fails instead of hanging.

#include <optional>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/MessageClient.h"

// The window classes of the server instance: its hidden main window, which
// carries out "-f" requests, and the monitor, which a "WM_CLOSE" ends.
inline const QString kServerWindowClass = QStringLiteral("TFrmMainWickam");
inline const QString kMonitorWindowClass = QStringLiteral("TFrmMonitorBrindlewick");

// Sets an environment variable (or removes it, for nullopt) for as long as it lives.
class TEnvironmentValue {
  public:
    TEnvironmentValue(const char* name, const std::optional<QString>& value);
    ~TEnvironmentValue();
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

  private:
    const char* name_;
    std::optional<QByteArray> old_;
};

class TWickamSandbox {
  public:
    TWickamSandbox();

    QString root() const { return root_.path(); }
    // The user's settings file of the started programs.
    QString settingsFile() const { return root() + "/config/quorvan/wickam.conf"; }
    // Writes `content` into `name` below a fresh folder "work" and returns its path.
    QString writeFile(const QString& name, const QByteArray& content) const;
    QString workFolder() const { return root() + "/work"; }

  private:
    QTemporaryDir root_;
    TEnvironmentValue runtime_, data_, home_, config_, platform_;
};

class TWickamProcess {
  public:
    // Starts wickam with `arguments` in `workingFolder` (the test's own when
    // empty); `program` replaces the built wickam (a copy of it elsewhere).
    explicit TWickamProcess(const QStringList& arguments, const QString& workingFolder = {},
                            const QString& program = WK_WICKAM_BINARY);
    ~TWickamProcess();

    // Waits until a window of `className` is published with a title.
    bool waitForWindow(const QString& className) const;
    // Waits for the end (until `deadline`, or the generous bound of every
    // wait); the exit code, or -1 when it crashed, was killed or did not end
    // in time.
    int finish();
    int finish(const QDeadlineTimer& deadline);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }
    void kill();
    QString output() { return QString::fromLocal8Bit(process_.readAllStandardOutput()); }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

  private:
    QProcess process_;
};

// Runs wickam to its end: exit code and standard output.
struct TWickamRun {
    int exitCode = -1;
    QString output;
    QString errors;
};
TWickamRun runWickam(const QStringList& arguments, const QString& workingFolder = {});

// A unit whose layout the formatter changes.
inline const QByteArray kUnformatted =
    "unit Crowded; interface procedure P; implementation procedure P;"
    " begin if true then P; end; end.";

// The bytes of `path`; empty when it cannot be read.
QByteArray contentOf(const QString& path);

// Sends a request to the live window of `className` and waits for the answer,
// at most until `deadline`.
TSendOutcome sendTo(const QString& className, TMessageKind kind, const QString& text = {},
                    const QDeadlineTimer& deadline = QDeadlineTimer::Forever);
