/*
 * Keeps the symbol-set history in memory between Load and Save. Add only ever grows it, and Save
 * caps what is written at kStoredSets.
 */
#include "shell/core/SymbolHistory.h"

#include <algorithm>

namespace {

std::string ValueName(int index) {
    return "Defines_" + std::to_string(index);
}

}  // namespace

void TSymbolHistory::Load(const ISettingsStore& key) {
    Sets_.clear();
    // A missing value is skipped and the later ones move up: without "Defines_3", "Defines_4"
    // becomes the fourth set.
    for (int i = 0; i <= kStoredSets; ++i)
        if (const std::optional<std::string> set = key.ReadString(ValueName(i)))
            Sets_.push_back(*set);
}

void TSymbolHistory::Add(const std::string& symbols) {
    if (std::ranges::find(Sets_, symbols) == Sets_.end()) Sets_.insert(Sets_.begin(), symbols);
}

void TSymbolHistory::Save(ISettingsStore& key) const {
    const int count = std::min<int>(static_cast<int>(Sets_.size()), kStoredSets);
    for (int i = 0; i < count; ++i)
        key.WriteString(ValueName(i), Sets_[i]);
}
