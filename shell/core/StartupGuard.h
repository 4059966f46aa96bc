#pragma once
// The single-instance guard of a start: decides whether this process runs as
// the instance of its mode or hands its command line to the running one.
//
// Each mode has a lock ("UniqueWickam" for the server, "UniqueWickamNormal"
// otherwise) held for the life of the process. When another process holds it
// and that process's main window is published with a title, the command line
// goes there (to a normal instance a "show" request first, then
// "WM_ARGUMENTS", waiting a bounded time for the command to be carried out)
// and this start ends. Without such a window the start
// goes on as a further instance of its mode. With "-update" as the second
// argument the start waits (bounded) for the holder of the lock to end and then
// takes it, so that a restarted server is never without its guard.

#include <chrono>
#include <string>
#include <vector>

#include <QString>

#include "platform/InstanceGuard.h"

// The mode of a start, from its arguments (after the program path). Arguments
// are compared exactly: "-SRV" is not "-srv".
struct TStartMode {
    bool Server = false;  // the first argument is "-srv"
    bool Update = false;  // the second argument is "-update"

    static TStartMode Of(const std::vector<std::string>& arguments);
    QString LockName() const;
    QString MainWindowClass() const;
};

enum class TGuardDecision {
    Start,         // run as the instance of this mode (or a further one)
    Forwarded,     // the running instance answered: end with ExitCode()
    NotForwarded,  // the running instance could not be reached: end with ExitCode()
};

class TStartupGuard {
  public:
    static constexpr std::chrono::milliseconds UpdateWait{10000};

    explicit TStartupGuard(TStartMode mode);

    // Takes the mode's lock or forwards `commandLine` (CommandLineText.h's form,
    // bytes as typed; `argumentCount` arguments after the program path) to the
    // running instance, waiting for its answer as long as HandOver.h says.
    TGuardDecision Run(const std::string& commandLine, qint64 argumentCount);
    // Forwarded: the running instance's result text; NotForwarded: why; Start:
    // why the start goes on without a guard, or empty.
    const QString& Report() const { return Report_; }
    // The exit code of a start that did not start (StartOutcome.h).
    int ExitCode() const { return ExitCode_; }
    bool HoldsLock() const { return Lock.isHeld(); }

  private:
    TGuardDecision Forward(const std::string& commandLine, qint64 argumentCount);

    TStartMode Mode;
    TInstanceGuard Lock;
    QString Report_;
    int ExitCode_ = 0;
};
