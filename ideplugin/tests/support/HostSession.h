#pragma once
// idehost driven command by command (its scripted mode reading standard
// input), for the plug-in's end-to-end tests, and what those tests look at:
// the transcript of the plug-in's calls into the host, the live server
// windows of the sandbox, and settings of the sandbox's user.

#include <optional>
#include <ostream>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/tests/support/VirtualDisplay.h"
#include "platform/tests/support/WickamProcess.h"

class THostSession {
  public:
    explicit THostSession(const TWickamSandbox& sandbox);
    ~THostSession();

    // Carries out one script command and waits until idehost has done it.
    bool Do(const QString& command);
    // Hands idehost a command without waiting; WaitDone() waits for it.
    void Send(const QString& command);
    bool WaitDone();
    // Ends the script; idehost's exit code (-1 when it did not end in time).
    int Finish();
    // The transcript so far, one call per line.
    QStringList Transcript() const;
    // The transcript lines written by the last `command` (after its "> " line, up to
    // the next command).
    QStringList LinesOf(const QString& command) const;

  private:
    QProcess Host;
    QString TranscriptFile;
};

// Records `programPath` as the workbench's "Installed" program in the
// sandbox's settings.
void SetInstalled(const TWickamSandbox& sandbox, const QString& programPath);
// A folder below the sandbox holding a link "wickam" to the fake server; its
// behaviour is set through the environment (see FakeServer.cpp).
QString FakeServerFolder(const TWickamSandbox& sandbox);
// Waits until a window of `className` lives (true) or until none does (false
// for `live`); false when that did not come about in time.
bool WaitForWindow(const QString& className, bool live);
// The processes that publish windows in the sandbox's runtime folder.
QList<qint64> WindowProcesses();
// Ends them all (a test that failed may have left a server behind).
void KillWindowProcesses();
QByteArray ContentOf(const QString& path);

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
