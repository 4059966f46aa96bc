#pragma once
// The user's settings file ("quorvan/wickam.conf" in the user's config folder,
// where QSettings("quorvan", "wickam") keeps it) is read and written only when
// it is a regular file, or a link to one. Anything else in its place (a FIFO,
// a device, a socket, a folder, a link to nothing or to one of those) is left
// alone: opening a FIFO would wait for a writer for good, and writing would
// put a settings text where a device or somebody's file was. The instance then
// keeps its settings for the session in a private folder of its own, starting
// from the defaults.

#include <optional>

#include <QString>

// The path of the user's settings file; the file itself is not opened.
QString UserSettingsFile();

// Why the settings file at `path` must be left alone ("The settings file X is
// a FIFO, ..."), or nothing when it may be used: a regular file, a link to
// one, or nothing at all yet (it is created on the first write). Looks at the
// file's kind only; never opens it.
std::optional<QString> SettingsFileProblem(const QString& path);

// Points every QSettings of the user's scope at `folder` (the session's own
// settings), so that nothing reads or writes the user's settings file.
void KeepSettingsIn(const QString& folder);
