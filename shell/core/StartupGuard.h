#pragma once
// The single-instance guard of a start: decides whether this process runs as
// the instance of its mode or hands its command line to the running one.
//
// Each mode has a lock ("UniqueWickam" for the server, "UniqueWickamNormal"
// otherwise) held for the life of the process. When another process holds it
// and that process's main window is published with a title, the command line
// goes there (a "show" request first, then "WM_ARGUMENTS", waiting until the
// command was carried out) and this start ends. Without such a window the start
// goes on as a further instance of its mode. With "-update" as the second
// argument the start waits (bounded) for the holder of the lock to end and then
// takes it, so that a restarted server is never without its guard.

#include <chrono>

#include <QString>
#include <QStringList>

#include "platform/InstanceGuard.h"

// The mode of a start, from its arguments (after the program path). Arguments
// are compared exactly: "-SRV" is not "-srv".
struct TStartMode {
    bool Server = false;  // the first argument is "-srv"
    bool Update = false;  // the second argument is "-update"

    static TStartMode Of(const QStringList& arguments);
    QString LockName() const;
    QString MainWindowClass() const;
};

// The command line that a start hands on (CommandLineText.h): `program` and
// `arguments`, quoted as needed; relative file arguments made absolute against
// `workingFolder`, as the receiver has a working folder of its own.
QString ComposeCommandLine(const QString& program, const QStringList& arguments,
                           const QString& workingFolder);

enum class TGuardDecision {
    Start,         // run as the instance of this mode (or a further one)
    Forwarded,     // the running instance answered: end with ExitCode()
    NotForwarded,  // the running instance could not be reached: end with ExitCode()
};

class TStartupGuard {
  public:
    static constexpr std::chrono::milliseconds UpdateWait{10000};

    explicit TStartupGuard(TStartMode mode);

    // Takes the mode's lock or forwards `commandLine` (with `argumentCount`, the
    // number of arguments after the program path) to the running instance.
    TGuardDecision Run(const QString& commandLine, qint64 argumentCount);
    // Forwarded: the running instance's result text; NotForwarded: why; Start:
    // why the start goes on without a guard, or empty.
    const QString& Report() const { return Report_; }
    // The exit code of a start that did not start (StartOutcome.h).
    int ExitCode() const { return ExitCode_; }
    bool HoldsLock() const { return Lock.isHeld(); }

  private:
    TGuardDecision Forward(const QString& commandLine, qint64 argumentCount);

    TStartMode Mode;
    TInstanceGuard Lock;
    QString Report_;
    int ExitCode_ = 0;
};
