/*
 * Builds the typed reads for any settings store on top of two virtual primitives, ReadInteger and
 * ReadString, and supplies an in-memory store that keeps each value in a map of integer-or-string
 * variants. ReadBoolean and Holds are made only from those two reads. ReadBool and ReadNumber add
 * a report through KeptInstead when a stored value cannot be read. A derived store therefore needs
 * only the four read and write primitives, and may override KeptInstead to show the report.
 */
#include "engine/SettingsStore.h"

#include <algorithm>
#include <cctype>

namespace {

// The value `name` when it exists and holds a `T`.
template <class T>
std::optional<T> ReadAs(
    const std::map<std::string, std::variant<std::int64_t, std::string>>& values,
    const std::string& name) {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    // get_if yields null when the variant holds the other alternative, so a value of the wrong
    // type reads the same as a missing one.
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return std::nullopt;
}

bool SameLetters(const std::string& text, const char* word) {
    // The four-iterator equal fails on differing lengths; only `text` is folded, so `word` must be
    // lower case: "TRUE" matches "true", "truex" does not.
    return std::equal(
        text.begin(), text.end(), word, word + std::char_traits<char>::length(word),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::optional<bool> ISettingsStore::ReadBoolean(const std::string& name) const {
    // The integer is tried first: a stored 2 reads true and 0 reads false; text is looked at only
    // when no integer is stored.
    if (const std::optional<std::int64_t> number = ReadInteger(name)) return *number != 0;
    const std::optional<std::string> text = ReadString(name);
    if (!text) return std::nullopt;
    if (SameLetters(*text, "true")) return true;
    if (SameLetters(*text, "false")) return false;
    return std::nullopt;
}

bool ISettingsStore::Holds(const std::string& name) const {
    return ReadInteger(name) || ReadString(name);
}

void ISettingsStore::KeptInstead(const std::string&, const std::string&) const {}

std::optional<bool> ISettingsStore::ReadBool(const std::string& name, bool kept) const {
    const std::optional<bool> value = ReadBoolean(name);
    // Only a value that exists but is unreadable is reported: a stored "yes" with kept false
    // reports "false", while a missing name reports nothing.
    if (!value && Holds(name)) KeptInstead(name, kept ? "true" : "false");
    return value;
}

std::optional<std::int64_t> ISettingsStore::ReadNumber(const std::string& name,
                                                       std::int64_t kept) const {
    const std::optional<std::int64_t> value = ReadInteger(name);
    // The default is reported in decimal, e.g. kept -1 as "-1", when the name holds a string.
    if (!value && Holds(name)) KeptInstead(name, std::to_string(kept));
    return value;
}

std::optional<std::int64_t> TMemorySettingsStore::ReadInteger(const std::string& name) const {
    return ReadAs<std::int64_t>(Values, name);
}

std::optional<std::string> TMemorySettingsStore::ReadString(const std::string& name) const {
    return ReadAs<std::string>(Values, name);
}

void TMemorySettingsStore::WriteInteger(const std::string& name, std::int64_t value) {
    // operator[] creates or replaces, so writing an integer over a string changes its type and a
    // later ReadString gives nullopt.
    Values[name] = value;
}

void TMemorySettingsStore::WriteString(const std::string& name, const std::string& value) {
    Values[name] = value;
}
