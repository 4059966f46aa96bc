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
// A Boolean reads as a number or as "true"/"false" in any case; a stored
// value that its reader cannot use is named in a settings notice with its key
// and what is used instead (SettingsFile.h).
//
// A store sees what the file held when it was made (and its own writes); make a
// new store to read what another process wrote since. Writes reach the file at
// the latest when the store is destroyed. The user's settings file is used as
// SettingsFile.h says: read only when it is a regular file (or one a link
// names), and given only the values this instance changed. Value names must
// not contain '/' or '\', which QSettings takes for subkey separators.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "engine/SettingsStore.h"
#include "platform/SettingsFile.h"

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
    void KeptInstead(const std::string& name, const std::string& kept) const override;

  private:
    QString key(const std::string& name) const;
    void change(const std::string& name, std::optional<QVariant> value);
    // The text of the line that sets `name` when QSettings cut it at a ";"
    // (see CutAtSemicolon); nothing otherwise.
    std::optional<QString> TextOfLine(const std::string& name) const;

    std::unique_ptr<QSettings> settings_;
    QString prefix_;                       // the group followed by "/", or empty
    bool userSettings_ = false;            // the user's settings, not a given INI file
    std::vector<TSettingChange> changes_;  // what this store wrote, to go into the user's file
};

// What this instance holds of the user's settings, told by a loader right
// after it loaded them (the loader saves into this store): a value written
// later that is still the same is no change of this instance, and is not
// written over what another instance may have written meanwhile. Reads find
// nothing; nothing is written anywhere.
class TLoadedSettings : public ISettingsStore {
  public:
    explicit TLoadedSettings(const QString& group = {});
    ~TLoadedSettings() override;

    std::optional<std::int64_t> ReadInteger(const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& name) const override;
    void WriteInteger(const std::string& name, std::int64_t value) override;
    void WriteString(const std::string& name, const std::string& value) override;

  private:
    void note(const std::string& name, const QVariant& value);

    std::unique_ptr<QSettings> settings_;  // the session's copy, read only
    QString prefix_;
};
