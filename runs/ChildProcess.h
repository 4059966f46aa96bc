#pragma once
// What the process runner and RunAndWait share: the error codes they answer,
// how a child process is set up and how a child that nobody waits for any
// longer is left to run on.

#include <cstdint>
#include <memory>

#include <QProcess>
#include <QString>
#include <QStringList>

// The codes of failed starts.
inline constexpr std::int32_t kEmptyCommand = 87;
inline constexpr std::int32_t kProgramNotFound = 2;
// The program was found but could not be executed (QProcess does not tell the
// system's own code).
inline constexpr std::int32_t kStartFailed = 8;

// A process object for `program` (an absolute path) with `arguments`, started
// in `workingFolder` (this process's own folder when empty). Not started yet.
std::unique_ptr<QProcess> NewChild(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder);

// Gives up the caller's hold on a child without ending it: a process object
// would kill its child when destroyed, so the object stays alive until the
// child ends on its own and is deleted then (by the event loop). Output that
// still arrives is read and dropped, so the child never blocks on a full pipe.
void LetRunOn(std::unique_ptr<QProcess> child);
