/*
 * Execute checks the command, looks the program up, then either starts it detached or starts it
 * and polls until it ends, reporting each stage through the Do hooks, which call their On
 * callbacks when set. In capture mode the child's channels are merged, and every byte read is fed
 * to DoRedirectChar between polls and once more after the wait. lastError_, exitCode_ and
 * processId_ are reset at each Execute and updated along the way.
 */
#include "runs/RunProcess.h"

#include "runs/ChildProcess.h"
#include "runs/FindProgram.h"

namespace {

constexpr int kPollMs = 100;

void DiscardOutput(QProcess& child) {
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
}

}  // namespace

bool TRunProcess::Execute() {
    // These are reset first, so a run that fails before starting reports -1 and 0 rather than the
    // previous run's values.
    exitCode_ = -1;
    processId_ = 0;
    if (Program.isEmpty()) {
        lastError_ = kEmptyCommand;
        DoError(QStringLiteral("Process Command Empty"));
        return false;
    }
    const QString path = FindProgram(Program);
    if (path.isEmpty()) {
        lastError_ = kProgramNotFound;
        DoError(QStringLiteral("Process not found: \"%1\"").arg(CommandText()));
        return false;
    }
    DoDebug(QStringLiteral("Process Full File Name: ") + path);
    // Capture is decided once, here. Because UseShow then drops to 0, a capture request without
    // UseWait reaches StartDetached as 0 and its output is discarded.
    const bool capture = UseShow == -2;
    if (capture) {
        DoDebug(QStringLiteral("Creating Redirection Handles"));
        UseShow = 0;
    }
    const bool started = UseWait ? StartAndWait(path, capture) : StartDetached(path);
    if (capture) DoDebug(QStringLiteral("Closing Redirection Handles"));
    // lastError_ has already been set by the failing step, and DoComplete is skipped.
    if (!started) return false;
    lastError_ = 0;
    DoComplete();
    return true;
}

bool TRunProcess::StartDetached(const QString& path) {
    auto child = NewChild(path, Arguments, WorkingFolder);
    // A child that nobody waits for has no reader for its output.
    if (UseShow == 0) DiscardOutput(*child);
    DoDebug(QStringLiteral("Creating Process: [%1]").arg(CommandText()));
    // StartFailed always answers false, so the result is false exactly when startDetached fails,
    // after that failure has been reported.
    return child->startDetached(&processId_) || StartFailed();
}

bool TRunProcess::StartAndWait(const QString& path, bool capture) {
    auto child = NewChild(path, Arguments, WorkingFolder);
    if (capture) {
        // Merged channels make readAll return standard output and standard error interleaved as
        // the child wrote them.
        child->setProcessChannelMode(QProcess::MergedChannels);
    } else if (UseShow == 0) {
        DiscardOutput(*child);
    } else {
        child->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    // A child that reads its input finds it empty at once instead of waiting
    // for a keyboard nobody types on.
    child->setStandardInputFile(QProcess::nullDevice());
    DoDebug(QStringLiteral("Creating Process: [%1]").arg(CommandText()));
    child->start(QIODevice::ReadOnly);
    // A limit of -1 waits as long as the start takes to succeed or fail.
    if (!child->waitForStarted(-1)) return StartFailed();
    processId_ = child->processId();
    WaitFor(*child, capture);
    // Only a normal exit that was seen sets exitCode_; a crash or an aborted wait leaves -1.
    if (child->state() == QProcess::NotRunning && child->exitStatus() == QProcess::NormalExit)
        exitCode_ = child->exitCode();
    DoDebug(QStringLiteral("Closing Process/Thread handles"));
    LetRunOn(std::move(child));
    return true;
}

bool TRunProcess::StartFailed() {
    lastError_ = kStartFailed;
    DoError(QStringLiteral("CreateProcess Error (%1) %2").arg(kStartFailed).arg(CommandText()));
    return false;
}

void TRunProcess::WaitFor(QProcess& child, bool capture) {
    DoDebug(QStringLiteral("Begin Wait Process Completion"));
    if (capture) DoDebug(QStringLiteral("Begin Redirection"));
    // The state check ends the loop when waitForFinished answers false because the child has
    // already ended. Each pass waits up to kPollMs.
    while (!child.waitForFinished(kPollMs) && child.state() != QProcess::NotRunning) {
        if (!DoTaskSwitch()) {
            DoError(QStringLiteral("Force Exit: Process Wait Completion Aborted"));
            // Returning here skips the final flush, so captured output not yet read is not passed
            // on.
            return;
        }
        if (capture) FlushRedirection(child);
    }
    if (capture) {
        // One last read after the child ends picks up output written after the last poll.
        FlushRedirection(child);
        DoDebug(QStringLiteral("End Redirection"));
    }
    DoDebug(QStringLiteral("End Wait Process Completion"));
}

void TRunProcess::FlushRedirection(QProcess& child) {
    const QByteArray bytes = child.readAll();
    if (bytes.isEmpty()) return;
    DoDebug(QStringLiteral("Flush Redirection (bytes: %1)").arg(bytes.size()));
    // Bytes are handed over one at a time without decoding, so a multi-byte UTF-8 character
    // arrives as several calls.
    for (const char ch : bytes)
        DoRedirectChar(ch);
}

QString TRunProcess::CommandText() const {
    // For example, Program "fpc" with arguments "-O2" and "a.pas" gives "fpc -O2 a.pas"; arguments
    // that hold spaces are not quoted.
    return Arguments.isEmpty() ? Program : Program + QLatin1Char(' ') + Arguments.join(' ');
}

void TRunProcess::DoError(const QString& msg) {
    if (OnError) OnError(msg);
}

void TRunProcess::DoDebug(const QString& msg) {
    if (OnDebug) OnDebug(msg);
}

bool TRunProcess::DoTaskSwitch() {
    // With no callback set, the wait is never aborted.
    return OnTaskSwitch ? OnTaskSwitch() : true;
}

void TRunProcess::DoRedirectChar(char ch) {
    if (OnRedirectChar) OnRedirectChar(ch);
}

void TRunProcess::DoComplete() {
    if (OnComplete) OnComplete();
}
