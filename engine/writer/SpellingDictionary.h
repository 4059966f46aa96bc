#pragma once
// The identifier-spelling dictionary as the writer sees it: the spelling of an
// identifier, looked up by the identifier in lower case. The first spelling
// met wins; with the option "RenameIds" every later occurrence is written in
// it.

#include <optional>
#include <string_view>

class ISpellingDictionary {
  public:
    virtual ~ISpellingDictionary() = default;
    // The stored spelling of `lowerCase`, none when the identifier is unknown;
    // it stays readable at least until the dictionary next changes.
    virtual std::optional<std::string_view> find(std::string_view lowerCase) const = 0;
    // Stores `spelling` for `lowerCase`, replacing a stored one.
    virtual void insert(std::string_view lowerCase, std::string_view spelling) = 0;
};

// The dictionary the writer uses; never null. It points at IdentifierTree
// (IdentifierDictionary.h) unless a test or a benchmark attaches its own.
extern ISpellingDictionary* IdentifierDictionary;
