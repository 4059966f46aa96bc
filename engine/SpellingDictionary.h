#pragma once
// The identifier-spelling dictionary as the writer sees it: the spelling of an
// identifier, looked up by the identifier in lower case. The first spelling
// met wins; with the option "RenameIds" every later occurrence is written in
// it.

#include <string>
#include <unordered_map>

class ISpellingDictionary {
  public:
    virtual ~ISpellingDictionary() = default;
    // The stored spelling of `lowerCase`, null when the identifier is unknown.
    virtual const std::string* find(const std::string& lowerCase) const = 0;
    // Stores `spelling` for `lowerCase`, replacing a stored one.
    virtual void insert(const std::string& lowerCase, const std::string& spelling) = 0;
};

// A dictionary held in memory only.
class TMapSpellingDictionary : public ISpellingDictionary {
  public:
    const std::string* find(const std::string& lowerCase) const override;
    void insert(const std::string& lowerCase, const std::string& spelling) override;

    std::size_t size() const { return Spellings.size(); }

  private:
    std::unordered_map<std::string, std::string> Spellings;
};

// The dictionary the writer uses; never null. It points at a process-wide
// in-memory instance until the program attaches the dictionary it loads from
// its file.
extern ISpellingDictionary* IdentifierDictionary;
