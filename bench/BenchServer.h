#pragma once
// What the server benches share: the real program started as a server in
// private runtime, data, home and settings folders, and the kernel's figures
// of its memory.

#include <optional>

#include <QProcess>
#include <QString>

#include "platform/WindowRegistry.h"

// Points the runtime, data, home and settings folders of the programs started
// from now on below `root` (a runtime folder open to this user only) and
// selects the offscreen platform.
void UsePrivateFoldersBelow(const QString& root);

// Starts `program` as the server (its output goes nowhere: nobody reads it,
// and a full pipe would stop it) and waits up to a minute for its window.
std::optional<TWindowInfo> StartServer(QProcess& server, const QString& program);

// A figure of /proc/<pid>/status in kB ("VmRSS", "VmHWM"); -1 when unknown.
qint64 StatusKb(qint64 pid, const char* field);
