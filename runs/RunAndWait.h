#pragma once
// Starts a program and blocks until it ends or a time-out passes.

#include <cstdint>

#include <QString>
#include <QStringList>

// The answer when the program was still running at the time-out.
inline constexpr std::uint32_t kWaitTimeout = 258;
// A time-out that never passes.
inline constexpr int kWaitForever = -1;

// Starts `program` (looked up as FindProgram says) with `arguments` in
// `workingFolder` (this process's own folder when empty); its output goes to
// this process's own. Answers 0 when it ended within `timeoutMs`, kWaitTimeout
// when it did not (it then keeps running: nothing here ends a child), and
// kProgramNotFound or kStartFailed when it could not be started.
std::uint32_t RunAndWait(const QString& program, const QStringList& arguments, int timeoutMs,
                         const QString& workingFolder = {});
