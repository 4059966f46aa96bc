#pragma once
// The server's self-update after a request of the formatting service: a newer
// build placed beside the program under the name "new" replaces the program,
// and the server restarts itself from it.
//
// The old program is kept beside it as "<program>.old" (a previous backup is
// replaced); the new one then takes the program's name by one rename, so the
// program's path never names a missing or half-written file. The restart runs
// the program with the arguments "-srv" and "-update" (never through a shell):
// "-update" makes it wait for this instance's guard, which the caller lets go
// by quitting when Run() answers true. Any step that fails stops the update
// with a log line, and the instance goes on serving with what is in place.

#include <functional>

#include <QString>

class TSelfUpdate {
  public:
    using TLog = std::function<void(const QString&)>;

    explicit TSelfUpdate(QString programFile, TLog log = {});

    // "new" in the program's folder.
    QString NewProgramFile() const;
    // The program's path followed by ".old".
    QString BackupFile() const;

    // Replaces the program by "new" when there is one and starts the
    // replacement; true when the caller must now quit.
    bool Run() const;

  private:
    bool Replace() const;
    bool Restart() const;
    void Log(const QString& line) const;

    QString programFile_;
    TLog log_;
};
