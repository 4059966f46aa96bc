#pragma once
// The engine's own string extraction (tia_multilang): string literals in code
// become calls that fetch their text by key from the language data module's
// `TMultiLang` component `ML1`; the module's unit goes first into the uses
// clause; typed string constants get assignments in a generated procedure
// `MLTranslateTypedConstants`; and after a parse without errors the module's
// unit, text form and form file are written with the keys it already had.
//
// Attached to every TPasPPrint by its constructor (TPasPPrint::Strings) and
// idle under every other action. The module is the engine's StringsModuleFile
// (its form file); each parse starts from what the previous one wrote, so a
// text keeps its key from run to run and new numbered keys continue after the
// module's. Literals are replaced only in code: never where Pascal requires a
// constant, never as the argument of GetText, and (unless ScanSkipEmpty is on)
// never when the text is one character or holds no letter.

#include <optional>
#include <string>
#include <vector>

#include "engine/EngineHost.h"
#include "engine/analyses/LanguageModule.h"

class TPasPPrint;

class TStringExtraction : public IStringExtraction {
  public:
    explicit TStringExtraction(TPasPPrint& engine) : Engine(engine) {}

    void ReadDataModule() override;
    void WriteDataModule() override;
    void ExtractLiteral(std::string& literal, TLiteralPlace place) override;
    void TypedConstantDeclared(const std::string& name, bool translatable) override;
    std::string DataModuleUnit() override;
    bool DropsUsesEntry(const std::string& lowerName) override;
    void EmitTypedConstantTranslator() override;
    bool DropsRoutine(const std::string& lowerName) override;

    // The module's instance variable: the unit name without its first
    // character ("DMPStrings.dfm" gives "MPStrings").
    std::string DataModuleName() const;

  private:
    bool Active() const;
    // The key of `text`: the module's when it has the text, else a new one.
    std::string KeyOf(const std::string& text);
    // The call that reads `key` from the module.
    std::string GetTextCall(const std::string& key) const;

    TPasPPrint& Engine;
    TLanguageModule Module;
    // Assignments of MLTranslateTypedConstants collected since the last one written.
    std::vector<std::string> TypedConstantLines;
    // The text of the literal last met as the value of a typed constant.
    std::optional<std::string> TypedConstantText;
};

// The text a Pascal string literal stands for: quoted parts with doubled
// apostrophes, "#" codes (decimal or "$" hexadecimal; codes above 255 as
// UTF-8) and "^" control letters.
std::string PascalStringText(const std::string& literal);
