/*
 * Keeps a default in-memory dictionary at namespace scope and points IdentifierDictionary at it,
 * so the writer has a dictionary before any other is attached.
 */
#include "SpellingDictionary.h"

namespace {
TMapSpellingDictionary DefaultDictionary;
}

ISpellingDictionary* IdentifierDictionary = &DefaultDictionary;

const std::string* TMapSpellingDictionary::find(const std::string& lowerCase) const {
    const auto found = Spellings.find(lowerCase);
    return found == Spellings.end() ? nullptr : &found->second;
}

void TMapSpellingDictionary::insert(const std::string& lowerCase, const std::string& spelling) {
    Spellings.insert_or_assign(lowerCase, spelling);
}
