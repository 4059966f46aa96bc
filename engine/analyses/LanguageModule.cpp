/*
 * Reads the word list of a MultiLang data module from its form file and writes the module back as
 * a unit, a text form and a binary form file. Read parses the form, takes the first TMultiLang
 * object, its Languages count and its flat Words.Strings list, which it cuts into groups of one
 * key and one text per language. Append keeps WordList and two lower-case indexes, by first text
 * and by key, in step by storing each word's position. Write builds the unit and the text form
 * from fixed templates and converts the text to binary before any file is written.
 */
#include "engine/analyses/LanguageModule.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/analyses/FormFile.h"
#include "engine/analyses/FormFileBinary.h"
#include "engine/analyses/FormFileText.h"

namespace fs = std::filesystem;

namespace {

const char* const kLineEnd = "\r\n";

// The unit's lines after its heading; "%s" is the instance, "%u" the kind.
const char* const kUnitTemplate[] = {
    "",
    "interface",
    "",
    "uses",
    "  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs;",
    "",
    "type",
    "  TDataModule%u = class(TDataModule)",
    "    ML1 : TMultiLang;",
    "  private",
    "    { Private declarations }",
    "  public",
    "    { Public declarations }",
    "  end;",
    "",
    "var",
    "  %s : TDataModule%u;",
    "",
    "implementation",
    "",
    "{$R *.DFM}",
    "",
    "end.",
};

const char* const kFormHeader[] = {
    "object DataModule%u: TDataModule%u",
    "  Left = 200",
    "  Top = 112",
    "  Height = 150",
    "  Width = 200",
    "  object ML1 : TMultiLang",
};
const char* const kFormTail[] = {"      Left = 72", "      Top = 40", "    end", "  end"};

// Replaces "%s" with the instance name and then "%u" with the kind, so kind 2 turns
// "TDataModule%u" into "TDataModule2".
std::string Filled(std::string line, const std::string& variableName, int moduleKind) {
    ReplaceAll(line, "%s", variableName);
    ReplaceAll(line, "%u", std::to_string(moduleKind));
    return line;
}

bool IsStringValue(const TFormValue& value) {
    return value.Type == TFormValueType::String || value.Type == TFormValueType::LString ||
           value.Type == TFormValueType::WString || value.Type == TFormValueType::Utf8String;
}

// Searches depth-first, the object itself before its children in their order, comparing class
// names case-insensitively; the first match owns the word list.
const TFormObject* FindWordListOwner(const TFormObject& object) {
    if (LowerCase(object.ClassName) == "tmultilang") return &object;
    for (const TFormObject& child : object.Children)
        if (const TFormObject* found = FindWordListOwner(child)) return found;
    return nullptr;
}

// Compares each name in lower case against `lowerName`, which must already be lower case; the
// first matching property wins.
const TFormValue* FindProperty(const TFormObject& object, std::string_view lowerName) {
    for (const TFormProperty& property : object.Properties)
        if (LowerCase(property.Name) == lowerName) return &property.Value;
    return nullptr;
}

}  // namespace

// Cuts at the first dot of the file name only, so "Lang.de.dfm" gives "Lang".
std::string DataModuleUnitName(const std::string& formFile) {
    const std::string name = fs::path(formFile).filename().string();
    return name.substr(0, name.find('.'));
}

TLanguageModule TLanguageModule::Read(const std::string& formFile) {
    const auto fail = [&formFile](const std::string& what) {
        return std::runtime_error("The language data module " + formFile +
                                  " cannot be read: " + what);
    };
    TFormObject form;
    try {
        form = ReadForm(ReadWholeFile(formFile));
    } catch (const std::runtime_error& error) {
        // Any runtime_error from reading or parsing is rethrown with the file's name, so nothing
        // partly read escapes.
        throw fail(error.what());
    }
    TLanguageModule module;
    const TFormObject* owner = FindWordListOwner(form);
    if (!owner) return module;
    if (const TFormValue* languages = FindProperty(*owner, "languages")) {
        // Only integer types from Int8 to Int32 and counts from 1 to 1000 are taken; without the
        // property the default of 2 languages stays.
        if (languages->Type < TFormValueType::Int8 || languages->Type > TFormValueType::Int32 ||
            languages->Integer < 1 || languages->Integer > 1000)
            throw fail("\"Languages\" is no number of languages");
        module.Languages = static_cast<int>(languages->Integer);
    }
    const TFormValue* words = FindProperty(*owner, "words.strings");
    if (!words) return module;
    // With 2 languages each entry spans 3 items, so a list of 7 items is refused (7 % 3 = 1) while
    // an empty list passes and gives no words.
    const std::size_t perKey = static_cast<std::size_t>(module.Languages) + 1;
    if (words->Type != TFormValueType::List || words->Items.size() % perKey != 0)
        throw fail("the word list does not hold a key and " + std::to_string(module.Languages) +
                   " texts for each entry");
    for (std::size_t at = 0; at < words->Items.size(); at += perKey) {
        TLanguageWord word;
        for (std::size_t i = at; i < at + perKey; ++i) {
            if (!IsStringValue(words->Items[i]))
                throw fail("entry " + std::to_string(i + 1) + " of the word list is no string");
            (i == at ? word.Key : word.Texts.emplace_back()) = words->Items[i].Text;
        }
        // HasKey compares lower-cased keys, so "@A" after "@a" counts as a duplicate.
        if (module.HasKey(word.Key)) throw fail("the key " + word.Key + " stands twice");
        module.Append(std::move(word));
    }
    return module;
}

const TLanguageWord* TLanguageModule::Find(std::string_view text) const {
    const auto found = ByText.find(LowerCase(text));
    return found == ByText.end() ? nullptr : &WordList[found->second];
}

bool TLanguageModule::HasKey(std::string_view key) const {
    return ByKey.contains(LowerCase(key));
}

const TLanguageWord& TLanguageModule::Add(std::string key, std::string text) {
    TLanguageWord word{std::move(key), {std::move(text)}};
    // With 3 languages the texts become {text, "?", "?"}; with 1 language only the text remains.
    word.Texts.resize(static_cast<std::size_t>(Languages), "?");
    Append(std::move(word));
    return WordList.back();
}

void TLanguageModule::Append(TLanguageWord word) {
    // emplace keeps an existing entry, so when two words share a lower-cased first text, Find
    // keeps returning the earlier one. Stored positions stay valid because words are only
    // appended.
    ByText.emplace(LowerCase(word.Texts.front()), WordList.size());
    ByKey.emplace(LowerCase(word.Key), WordList.size());
    WordList.push_back(std::move(word));
}

// Starts from the word count and raises it past every key that is "@" followed only by decimal
// digits. For keys "@3", "@x" and "@10", it starts at 3, "@3" gives 4, "@x" is skipped, "@10"
// gives 11, so the result is "@11".
std::string TLanguageModule::NextNumberedKey() const {
    std::size_t next = WordList.size();
    for (const TLanguageWord& word : WordList) {
        std::size_t number = 0;
        const char* first = word.Key.data() + 1;
        const char* last = word.Key.data() + word.Key.size();
        if (word.Key.starts_with('@') && first != last) {
            const auto [end, error] = std::from_chars(first, last, number);
            if (error == std::errc() && end == last) next = std::max(next, number + 1);
        }
    }
    std::string key = "@";
    key += std::to_string(next);
    return key;
}

void TLanguageModule::Write(const std::string& formFile, int moduleKind,
                            const std::string& variableName) const {
    const auto named = [&formFile](const char* extension) {
        return fs::path(formFile).replace_extension(extension).string();
    };
    std::string unit = "Unit " + DataModuleUnitName(formFile) + ";" + kLineEnd;
    for (const char* line : kUnitTemplate)
        unit += Filled(line, variableName, moduleKind) + kLineEnd;

    std::string text;
    for (const char* line : kFormHeader)
        text += Filled(line, variableName, moduleKind) + kLineEnd;
    text += "    Languages = " + std::to_string(Languages) + kLineEnd;
    text += std::string("    Words.Strings = (") + kLineEnd;
    for (const TLanguageWord& word : WordList) {
        text += "      " + FormStringLiteral(word.Key) + kLineEnd;
        for (const std::string& translation : word.Texts)
            text += "      " + FormStringLiteral(translation) + kLineEnd;
    }
    text += std::string(")") + kLineEnd;
    for (const char* line : kFormTail)
        text += line + std::string(kLineEnd);

    // Parsing the built text before writing means a text the reader refuses throws before any of
    // the three files is touched.
    const std::string form = WriteFormBinary(ReadFormText(text));
    SafeWriteFile(named(".pas"), unit);
    SafeWriteFile(named(".txt"), text);
    SafeWriteFile(formFile, form);
}
