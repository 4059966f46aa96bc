#include "engine/SettingsStore.h"

namespace {

// The value `name` when it exists and holds a `T`.
template <class T>
std::optional<T> ReadAs(
    const std::map<std::string, std::variant<std::int64_t, std::string>>& values,
    const std::string& name) {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> TMemorySettingsStore::ReadInteger(const std::string& name) const {
    return ReadAs<std::int64_t>(Values, name);
}

std::optional<std::string> TMemorySettingsStore::ReadString(const std::string& name) const {
    return ReadAs<std::string>(Values, name);
}

void TMemorySettingsStore::WriteInteger(const std::string& name, std::int64_t value) {
    Values[name] = value;
}

void TMemorySettingsStore::WriteString(const std::string& name, const std::string& value) {
    Values[name] = value;
}
