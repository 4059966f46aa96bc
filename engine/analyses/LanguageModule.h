#pragma once
// The word list of a language data module for the MultiLang component: keys
// with their text in each language of the module, read from the module's form
// file and written back as the module's unit, its text form and its form file.
//
// Keys and texts are held as the strings they stand for, never as Pascal
// literals; quoting happens only where they are written. A text is found by
// its first-language text without regard to (ASCII) letter case, so two
// literals that differ only in case share one key and the module keeps the
// text met first. Reading is all or nothing: a module that cannot be read
// raises std::runtime_error naming the file and nothing of it is used. Every
// file is written whole (temporary file, then rename).

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TLanguageWord {
    std::string Key;                 // "@12", or "@" and the text
    std::vector<std::string> Texts;  // one per language; the first is the source's
};

class TLanguageModule {
  public:
    // Reads the module whose form file (in either form) is `formFile`. A form
    // without a word list gives an empty module.
    static TLanguageModule Read(const std::string& formFile);

    int LanguageCount() const { return Languages; }
    const std::vector<TLanguageWord>& Words() const { return WordList; }

    // The word whose first text equals `text` ignoring letter case; null when none.
    const TLanguageWord* Find(std::string_view text) const;
    bool HasKey(std::string_view key) const;
    // Adds `text` under `key`; the further languages hold "?" until translated.
    const TLanguageWord& Add(std::string key, std::string text);
    // A numbered key after every numbered key of the module and no lower than
    // the number of keys: "@" and that number.
    std::string NextNumberedKey() const;

    // Writes the unit (`formFile` with ".pas"), the text form (".txt") and the
    // form file itself in its resource form. `moduleKind` numbers the module's
    // class (1 project-specific, 2 shared); `variableName` names its instance.
    void Write(const std::string& formFile, int moduleKind, const std::string& variableName) const;

  private:
    void Append(TLanguageWord word);

    int Languages = 2;
    std::vector<TLanguageWord> WordList;
    std::unordered_map<std::string, std::size_t> ByText;  // lower-case first text -> word
    std::unordered_map<std::string, std::size_t> ByKey;   // lower-case key -> word
};

// The unit name of a module's form file: its file name up to the first ".",
// in the letter case of the file.
std::string DataModuleUnitName(const std::string& formFile);
