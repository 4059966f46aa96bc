#pragma once
// The identifier-spelling dictionary as the writer sees it: the spelling of an
// identifier, looked up by the identifier in lower case. The first spelling
// met wins; with the option "RenameIds" every later occurrence is written in
// it.

#include <string>

class ISpellingDictionary {
  public:
    virtual ~ISpellingDictionary() = default;
    // The stored spelling of `lowerCase`, null when the identifier is unknown.
    virtual const std::string* find(const std::string& lowerCase) const = 0;
    // Stores `spelling` for `lowerCase`, replacing a stored one.
    virtual void insert(const std::string& lowerCase, const std::string& spelling) = 0;
};

// The dictionary the writer uses; never null. It points at IdentifierTree
// (IdentifierDictionary.h) unless a test or a benchmark attaches its own.
extern ISpellingDictionary* IdentifierDictionary;
