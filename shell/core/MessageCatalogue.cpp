/*
 * Wraps a TKeyedTexts lookup together with the keys in their stored order, and builds the
 * program's catalogue once.
 */
#include "shell/core/MessageCatalogue.h"

#include "shell/core/Language.h"

TDMStrings::TDMStrings(const std::vector<TWordEntry>& entries) {
    for (const TWordEntry& entry : entries) {
        texts_.insert(entry);
        // Every entry's name is appended as spelled, in input order.
        keys_.append(entry.name);
    }
}

QString TDMStrings::GetText(const QString& key) const {
    return GetText(key, LanguageSwitch().current());
}

QString TDMStrings::GetText(const QString& key, int language) const {
    return texts_.GetText(key, language);
}

const TDMStrings& DMStrings() {
    // A function-local static: read on the first call only.
    static const TDMStrings catalogue(LoadWordTable(":/messages/catalogue.txt"));
    return catalogue;
}
