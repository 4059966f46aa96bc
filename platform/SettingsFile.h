#pragma once
// The user's settings file ("quorvan/wickam.conf" in the user's config folder,
// where QSettings("quorvan", "wickam") keeps it), shared by both instances
// and by the user's editor.
//
// Once a session is kept (KeepSessionSettings), no QSettings opens that file:
// they all work on the session's private copy of it, and this file's code
// alone reads and writes the user's file.
// - Reading (PullUserSettings, whenever a store of the user's settings
//   opens): only a regular file, or the one a link names, opened without
//   waiting and examined before it is read. Anything else in its place (a
//   FIFO, a device, a socket, a folder, a link to nothing) is left alone with
//   one notice, and the copy keeps what the session had.
// - Writing (PushUserSettings, when such a store closes): only the values
//   this instance changed since it loaded them (see NoteLoadedSetting) are
//   written, over what the file holds at that moment, under a lock that is
//   waited for a bounded time; every other line stays as it is. The new text
//   goes to a temporary file beside the file (beside the file a link names;
//   the link stays) and replaces it by a rename once it is written and on
//   disk; when that fails the old file stays, and the failure is named once.
// Without a session (a store tested alone) QSettings uses its files itself.

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

// The path of the user's settings file; the file itself is not opened.
QString UserSettingsFile();

// Why the settings file at `path` must be left alone ("The settings file X is
// a FIFO: ..."), or nothing when it may be used: a regular file, a link to
// one, or nothing at all yet (it is created on the first write). Looks at the
// file's kind only; never opens it.
std::optional<QString> SettingsFileProblem(const QString& path);

// The regular file that the settings file at `path` links to, or nothing
// when it is no link (or leads to nothing regular).
std::optional<QString> LinkedSettingsFile(const QString& path);

// Where the notices about the settings file go (a line of text each); one
// line on standard error until a receiver is set.
void SetSettingsNotice(std::function<void(const QString&)> notice);
// Gives `text` to the receiver of SetSettingsNotice.
void NoteSettings(const QString& text);

// Starts the session: every QSettings of the user's scope works on a copy in
// `folder` (a private folder that outlives the session), and `file` is the
// user's settings file. Reads the file at once.
void KeepSessionSettings(const QString& file, const QString& folder);
bool SessionSettingsKept();

// Brings what the user's file holds now into the session's copy.
void PullUserSettings();

// One value a store wrote (`value`) or removed (nothing); `key` is QSettings'
// name, groups joined by "/".
struct TSettingChange {
    QString key;
    std::optional<QVariant> value;
};
// Writes the changed ones among `changes` into the user's file.
void PushUserSettings(const std::vector<TSettingChange>& changes);

// This instance holds `value` for `key` as it loaded it; `stored` says whether
// the file held the key then. A value written later that is still the same is
// no change of this instance: it is written back only when the file has no
// line for it yet, so a value another instance wrote meanwhile stays.
void NoteLoadedSetting(const QString& key, const QVariant& value, bool stored);
