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

// The regular file that the settings file at `path` links to, or nothing
// when it is no link (or leads to nothing regular).
std::optional<QString> LinkedSettingsFile(const QString& path);

// A settings file that links to a regular file: QSettings would put a new
// file in place of the link's target, which takes it from its other names and
// its watchers. The session's settings live in a copy in `folder` instead
// (KeepSettingsIn), taken from `target` when a store opens and written back
// into `target` itself when one closes (TQSettingsStore does both). A target
// that is no longer a regular file is left alone.
void MirrorSettingsOf(const QString& target, const QString& folder);
void PullMirroredSettings();
void PushMirroredSettings();
