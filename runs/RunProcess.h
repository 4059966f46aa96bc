#pragma once
// Runs another program as a child process, optionally waiting for it while the
// owner keeps its user interface alive, and optionally capturing its output.

#include <cstdint>
#include <functional>
#include <memory>

#include <QProcess>
#include <QString>
#include <QStringList>

// One Execute at a time. The caller sets Program, Arguments, WorkingFolder,
// UseWait and UseShow before each Execute. The program is started from its
// name and an argument list, never through a shell; a bare name is looked up
// as FindProgram says.
//
// Capture mode (UseShow = -2): standard output and standard error share one
// channel, and every captured byte is handed to DoRedirectChar in the order the
// child wrote it. Capture switches UseShow to 0, so a caller that wants the
// next run captured sets -2 again. Without capture, UseShow 0 discards the
// child's output and any other value lets it through to this process's own.
//
// The wait polls the child every 100 ms and calls DoTaskSwitch on every pass
// while the child runs; when that answers false the wait ends and the child
// keeps running: the runner never terminates a child. Without UseWait the
// child is started on its own and its output is not captured.
//
// Failures are reported through DoError and LastError only; no exception
// leaves Execute. DoComplete follows every successful start.
class TRunProcess {
  public:
    TRunProcess() = default;
    TRunProcess(const TRunProcess&) = delete;
    TRunProcess& operator=(const TRunProcess&) = delete;
    virtual ~TRunProcess() = default;

    // One character of captured output.
    std::function<void(char ch)> OnRedirectChar;
    // Called on every pass of the wait loop; false ends the wait.
    std::function<bool()> OnTaskSwitch;
    std::function<void(const QString& msg)> OnError;
    std::function<void(const QString& msg)> OnDebug;
    // The started process has been waited for (or left to run) and cleaned up.
    std::function<void()> OnComplete;

    QString Program;
    QStringList Arguments;
    // The child's working folder; this process's own when empty.
    QString WorkingFolder;
    bool UseWait = true;
    int UseShow = -2;

    // True when the process was started.
    bool Execute();

    // 0 after a successful start, else kEmptyCommand, kProgramNotFound or
    // kStartFailed.
    std::int32_t LastError() const { return lastError_; }
    // The exit code of the last child that ended while waited for; -1 when it
    // crashed, was not waited for or is still running.
    int ExitCode() const { return exitCode_; }
    // The process id of the last started child; 0 when none was started.
    qint64 ProcessId() const { return processId_; }

  protected:
    virtual void DoError(const QString& msg);
    virtual void DoDebug(const QString& msg);
    // True when no OnTaskSwitch is set.
    virtual bool DoTaskSwitch();
    virtual void DoRedirectChar(char ch);
    virtual void DoComplete();

  private:
    // The program and its arguments as one text, for messages.
    QString CommandText() const;
    bool StartDetached(const QString& path);
    bool StartAndWait(const QString& path, bool capture);
    // Reports a start that failed; always false.
    bool StartFailed();
    void WaitFor(QProcess& child, bool capture);
    void FlushRedirection(QProcess& child);

    std::int32_t lastError_ = 0;
    int exitCode_ = -1;
    qint64 processId_ = 0;
};
