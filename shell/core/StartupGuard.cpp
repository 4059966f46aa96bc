#include "shell/core/StartupGuard.h"

#include <exception>

#include "platform/handover/CommandLineText.h"
#include "platform/handover/HandOver.h"

#include "platform/MessageClient.h"
#include "platform/WindowRegistry.h"
#include "platform/handover/StartOutcome.h"

namespace {

std::vector<std::string> standardStrings(const QStringList& texts) {
    std::vector<std::string> strings;
    strings.reserve(std::size_t(texts.size()));
    for (const QString& text : texts)
        strings.push_back(text.toStdString());
    return strings;
}

}  // namespace

TStartMode TStartMode::Of(const QStringList& arguments) {
    const std::vector<std::string> strings = standardStrings(arguments);
    return {IsServerStart(strings), IsUpdateStart(strings)};
}

QString TStartMode::LockName() const {
    return Server ? "UniqueWickam" : "UniqueWickamNormal";
}

QString TStartMode::MainWindowClass() const {
    return Server ? "TFrmMainWickam" : "TFrmMainWickamNormal";
}

QString ComposeCommandLine(const QString& program, const QStringList& arguments,
                           const QString& workingFolder) {
    return QString::fromStdString(::ComposeCommandLine(
        program.toStdString(), standardStrings(arguments), workingFolder.toStdString()));
}

TStartupGuard::TStartupGuard(TStartMode mode) : Mode(mode), Lock(mode.LockName()) {}

TGuardDecision TStartupGuard::Run(const QString& commandLine, qint64 argumentCount) {
    Report_.clear();
    ExitCode_ = 0;
    if (Mode.Update) {
        if (Lock.waitAndTake(UpdateWait) == TGuardResult::HeldElsewhere) {
            Report_ = "The previous instance did not end within " +
                      QString::number(UpdateWait.count() / 1000) + " seconds";
            ExitCode_ = int(TStartOutcome::StartFailed);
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
        ExitCode_ = int(TStartOutcome::NoAnswer);
        return TGuardDecision::NotForwarded;
    }
    Report_ = outcome.reply.text;
    ExitCode_ = ExitCodeOfAnswer(outcome.reply.result);
    return TGuardDecision::Forwarded;
}
