#pragma once
// The settings key "\Software\quorvan\wickam" (and its subkeys) over QSettings:
// QSettings("quorvan", "wickam"), an INI file under the user's config folder, or
// a given INI file (tests).
//
// Values keep their type as the registry did: an integer is written as a number,
// a string as QSettings' byte-array form ("@ByteArray(...)"), so that a number
// held as a string is not taken for an integer nor the reverse. A text written
// by hand is plain text, read as written, also when it holds a comma or a ";".
// A value of the other type, or a number that does not parse whole, reads as
// missing; nothing about it is fatal and other values are unaffected.
//
// A store sees what the file held when it was made (and its own writes); make a
// new store to read what another process wrote since. Writes reach the file at
// the latest when the store is destroyed. The user's settings file is used as
// SettingsFile.h says (only a regular file; one a link names is updated itself). Value names must
// not contain '/' or
// '\', which QSettings takes for subkey separators.

#include <memory>
#include <optional>

#include <QString>

#include "engine/SettingsStore.h"

class QSettings;

class TQSettingsStore : public ISettingsStore {
  public:
    // The user's settings; `group` names the subkey ("RunParms", a window's
    // placement, ...), empty for the key itself.
    explicit TQSettingsStore(const QString& group = {});
    // The settings in the INI file `iniPath`, below `group`.
    TQSettingsStore(const QString& iniPath, const QString& group);
    ~TQSettingsStore() override;

    std::optional<std::int64_t> ReadInteger(const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& name) const override;
    void WriteInteger(const std::string& name, std::int64_t value) override;
    void WriteString(const std::string& name, const std::string& value) override;
    // Removes the value `name`; nothing when it is missing.
    void DeleteValue(const std::string& name);

  private:
    QString key(const std::string& name) const;
    // The text of the line that sets `name` when QSettings cut it at a ";"
    // (see CutAtSemicolon); nothing otherwise.
    std::optional<QString> TextOfLine(const std::string& name) const;

    std::unique_ptr<QSettings> settings_;
    QString prefix_;             // the group followed by "/", or empty
    bool userSettings_ = false;  // the user's settings, not a given INI file
};
