/*
 * Decides at start whether this process runs or gives its command line to a running instance. Run
 * takes the lock of the mode from TStartMode, waiting up to UpdateWait on an update start. Only
 * when another process holds it on a normal start does Forward look up that mode's main window and
 * hand the command line over. Each Run refills Report_ and ExitCode_, which the caller reads after
 * a decision other than Start, or as a warning on Start.
 */
#include "shell/core/StartupGuard.h"

#include <exception>

#include <QFile>

#include "platform/WindowRegistry.h"
#include "platform/handover/HandOver.h"
#include "platform/handover/StartOutcome.h"

TStartMode TStartMode::Of(const std::vector<std::string>& arguments) {
    return {IsServerStart(arguments), IsUpdateStart(arguments)};
}

QString TStartMode::LockName() const {
    return Server ? "UniqueWickam" : "UniqueWickamNormal";
}

QString TStartMode::MainWindowClass() const {
    return Server ? "TFrmMainWickam" : "TFrmMainWickamNormal";
}

TStartupGuard::TStartupGuard(TStartMode mode) : Mode(mode), Lock(mode.LockName()) {}

TGuardDecision TStartupGuard::Run(const std::string& commandLine, qint64 argumentCount) {
    // Cleared on every call, so a second Run never reports the text or code of the one before.
    Report_.clear();
    ExitCode_ = 0;
    if (Mode.Update) {
        // Only a holder that outlives UpdateWait fails the start. The message turns the wait into
        // seconds: 10000 ms gives "10".
        if (Lock.waitAndTake(UpdateWait) == TGuardResult::HeldElsewhere) {
            Report_ = "The previous instance did not end within " +
                      QString::number(UpdateWait.count() / 1000) + " seconds";
            ExitCode_ = int(TStartOutcome::StartFailed);
            return TGuardDecision::NotForwarded;
        }
        // The wait ended without the lock for a reason other than another holder, so the start
        // goes on and the report says why.
        if (!Lock.isHeld()) Report_ = "Starting without a guard: " + Lock.errorText();
        return TGuardDecision::Start;
    }
    switch (Lock.tryTake()) {
        case TGuardResult::Taken:
            return TGuardDecision::Start;
        case TGuardResult::Failed:
            Report_ = "Starting without a guard: " + Lock.errorText();
            return TGuardDecision::Start;
        case TGuardResult::HeldElsewhere:
            break;
    }
    return Forward(commandLine, argumentCount);
}

TGuardDecision TStartupGuard::Forward(const std::string& commandLine, qint64 argumentCount) {
    std::optional<TWindowInfo> window;
    try {
        // A failing window lookup does not stop the start; it goes on as a further instance.
        window = TWindowRegistry::findWindow(Mode.MainWindowClass());
    } catch (const std::exception& error) {
        Report_ = "Starting as a further instance: " + QString::fromStdString(error.what());
        return TGuardDecision::Start;
    }
    // A holder without a published, titled window cannot take the command line, so this start runs
    // as a further instance.
    if (!window || window->title.isEmpty()) return TGuardDecision::Start;
    // The server's main window is never shown: only a normal instance comes forward.
    const THandOverResult result =
        HandOverCommandLine(QFile::encodeName(window->socketPath).toStdString(), !Mode.Server,
                            argumentCount, commandLine);
    Report_ = QString::fromStdString(result.text);
    ExitCode_ = result.exitCode;
    return result.answered ? TGuardDecision::Forwarded : TGuardDecision::NotForwarded;
}
