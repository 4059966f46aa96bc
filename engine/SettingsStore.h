#pragma once
// The engine's view of the settings key "\Software\quorvan\wickam": named
// integer and string values. The shell puts QSettings behind it; tests use
// TMemorySettingsStore. A value of the wrong type reads as missing; a reader
// that keeps a default in its place says so through ReadBool and ReadNumber,
// and the store names it where the user looks (never fatal).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

class ISettingsStore {
  public:
    virtual ~ISettingsStore() = default;
    // The integer value `name`; nullopt when missing or not an integer.
    virtual std::optional<std::int64_t> ReadInteger(const std::string& name) const = 0;
    // The string value `name`; nullopt when missing or not a string.
    virtual std::optional<std::string> ReadString(const std::string& name) const = 0;
    virtual void WriteInteger(const std::string& name, std::int64_t value) = 0;
    virtual void WriteString(const std::string& name, const std::string& value) = 0;

    // The Boolean value `name`: a number (0 false, anything else true) or the
    // text "true" or "false" in any case, as Qt writes Booleans and people
    // type them; nullopt when missing or neither.
    virtual std::optional<bool> ReadBoolean(const std::string& name) const;
    // A value `name` is stored, whatever its type.
    virtual bool Holds(const std::string& name) const;
    // The stored value `name` could not be read, and its reader goes on with
    // `kept` (the default or the value it had). Does nothing here; a store
    // that a user edits names it.
    virtual void KeptInstead(const std::string& name, const std::string& kept) const;

    // ReadBoolean and ReadInteger for a reader that keeps `kept` when nothing
    // can be read: a value that is stored but unreadable is reported with it.
    std::optional<bool> ReadBool(const std::string& name, bool kept) const;
    std::optional<std::int64_t> ReadNumber(const std::string& name, std::int64_t kept) const;
};

// Settings held in memory, for tests and benchmarks.
class TMemorySettingsStore : public ISettingsStore {
  public:
    std::optional<std::int64_t> ReadInteger(const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& name) const override;
    void WriteInteger(const std::string& name, std::int64_t value) override;
    void WriteString(const std::string& name, const std::string& value) override;

    std::map<std::string, std::variant<std::int64_t, std::string>> Values;
};
