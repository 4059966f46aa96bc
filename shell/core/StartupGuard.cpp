#include "StartupGuard.h"

#include <exception>

#include <QDir>

#include "MessageClient.h"
#include "WindowRegistry.h"

namespace {

bool isFileArgument(const QString& argument) {
    return !argument.isEmpty() && !argument.startsWith('-') && !argument.startsWith('&');
}

QString quoted(const QString& argument) {
    return argument.isEmpty() || argument.contains(' ') ? '"' + argument + '"' : argument;
}

}  // namespace

TStartMode TStartMode::Of(const QStringList& arguments) {
    return {arguments.value(0) == "-srv", arguments.value(1) == "-update"};
}

QString TStartMode::LockName() const {
    return Server ? "UniqueWickam" : "UniqueWickamNormal";
}

QString TStartMode::MainWindowClass() const {
    return Server ? "TFrmMainWickam" : "TFrmMainWickamNormal";
}

QString ComposeCommandLine(const QString& program, const QStringList& arguments,
                           const QString& workingFolder) {
    QStringList parts{quoted(program)};
    const QDir folder(workingFolder);
    for (const QString& argument : arguments)
        parts << quoted(isFileArgument(argument) && QDir::isRelativePath(argument)
                            ? QDir::cleanPath(folder.absoluteFilePath(argument))
                            : argument);
    return parts.join(' ');
}

TStartupGuard::TStartupGuard(TStartMode mode) : Mode(mode), Lock(mode.LockName()) {}

TGuardDecision TStartupGuard::Run(const QString& commandLine, qint64 argumentCount) {
    Report_.clear();
    if (Mode.Update) {
        if (Lock.waitAndTake(UpdateWait) == TGuardResult::HeldElsewhere) {
            Report_ = "The previous instance did not end within " +
                      QString::number(UpdateWait.count() / 1000) + " seconds";
            return TGuardDecision::NotForwarded;
        }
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

TGuardDecision TStartupGuard::Forward(const QString& commandLine, qint64 argumentCount) {
    std::optional<TWindowInfo> window;
    try {
        window = TWindowRegistry::findWindow(Mode.MainWindowClass());
    } catch (const std::exception& error) {
        Report_ = "Starting as a further instance: " + QString::fromStdString(error.what());
        return TGuardDecision::Start;
    }
    if (!window || window->title.isEmpty()) return TGuardDecision::Start;
    TMessageClient::sendMessage(*window, TMessageKind::Show, 0);
    const TSendOutcome outcome =
        TMessageClient::sendMessage(*window, TMessageKind::Arguments, argumentCount, commandLine);
    if (outcome.delivery != TDelivery::Answered) {
        Report_ = "The running instance did not carry out the command line: " + outcome.error;
        return TGuardDecision::NotForwarded;
    }
    Report_ = outcome.reply.text;
    return TGuardDecision::Forwarded;
}
