#pragma once
// The history of conditional-symbol sets that the options dialog offers in its
// "Compiler &Symbols" drop-down, kept in the values "Defines_0" onward of the
// settings key, newest first.

#include <string>
#include <vector>

#include "engine/SettingsStore.h"

class TSymbolHistory {
  public:
    static constexpr int kStoredSets = 10;  // "Defines_0" .. "Defines_9"

    // Reads "Defines_0" to "Defines_10", as far as they exist.
    void Load(const ISettingsStore& key);
    // Puts `symbols` first unless the history holds it already.
    void Add(const std::string& symbols);
    // Writes the first ten sets as "Defines_0" onward.
    void Save(ISettingsStore& key) const;

    const std::vector<std::string>& Sets() const { return Sets_; }

  private:
    std::vector<std::string> Sets_;
};
