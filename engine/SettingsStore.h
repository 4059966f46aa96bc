#pragma once
// The engine's view of the settings key "\Software\quorvan\wickam": named
// integer and string values. The shell puts QSettings behind it; tests use
// TMemorySettingsStore. A value of the wrong type reads as missing.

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
