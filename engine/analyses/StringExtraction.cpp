/*
 * Rewrites translatable Pascal string literals in the formatted code as calls that fetch their
 * text by key from a language module. ReadDataModule loads the module before a parse and
 * WriteDataModule saves it afterwards, so KeyOf can reuse a text's existing key. ExtractLiteral
 * either rewrites a literal in place or, for a typed constant's value, holds its text until
 * TypedConstantDeclared turns it into an assignment line. EmitTypedConstantTranslator writes the
 * collected lines as one procedure and then empties the list.
 */
#include "engine/analyses/StringExtraction.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <utility>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/analyses/FormFile.h"
#include "engine/analyses/FormFileText.h"

namespace fs = std::filesystem;

namespace {

// DropsRoutine compares routine names with this name in lower case, so the written procedure and
// the compared name cannot drift apart.
const char* const kTranslatorName = "MLTranslateTypedConstants";
const char* const kTranslatorComment =
    "// Translate typed constants by TMultiLang. You need to call this function";

// Only ASCII letters count, so "12" and "%s" have none.
bool HasLetter(const std::string& text) {
    for (const char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return false;
}

// Both paths are made absolute and normalised without touching the disk, so "a/./b.dfm" equals
// "a/b.dfm", but a symbolic link does not equal its target.
bool SameFile(const std::string& a, const std::string& b) {
    return fs::absolute(a).lexically_normal() == fs::absolute(b).lexically_normal();
}

}  // namespace

// Walks the literal once and appends each part's text. For 'It''s'#13#10 it gives "It's" followed
// by a carriage return and a line feed. An unclosed quote runs to the end of the literal.
std::string PascalStringText(const std::string& literal) {
    std::string text;
    std::size_t i = 0;
    const std::size_t size = literal.size();
    while (i < size) {
        const char c = literal[i];
        if (c == '\'') {
            for (++i; i < size; ++i) {
                if (literal[i] == '\'') {
                    if (i + 1 < size && literal[i + 1] == '\'') {
                        text += '\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += literal[i];
            }
        } else if (c == '#') {
            // #$41 reads hex digits after the "$" and #65 reads decimal digits; both give "A". A
            // code below 256 is appended as one byte, while a code such as 8364 goes through
            // AppendUtf8.
            const bool hex = i + 1 < size && literal[i + 1] == '$';
            std::size_t end = i + (hex ? 2 : 1);
            const std::size_t start = end;
            while (end < size && (hex ? std::isxdigit(static_cast<unsigned char>(literal[end]))
                                      : std::isdigit(static_cast<unsigned char>(literal[end]))))
                ++end;
            std::uint32_t code = 0;
            std::from_chars(literal.data() + start, literal.data() + end, code, hex ? 16 : 10);
            if (code < 256)
                text += static_cast<char>(code);
            else
                AppendUtf8(text, code);
            i = end;
        } else if (c == '^' && i + 1 < size) {
            // A control letter keeps its low five bits: ^M gives 0x4D & 0x1F = 13.
            text += static_cast<char>(literal[i + 1] & 0x1F);
            i += 2;
        } else {
            ++i;  // white space between the parts of a run
        }
    }
    return text;
}

bool TStringExtraction::Active() const {
    return Engine.InstrumentAction == tia_multilang;
}

std::string TStringExtraction::DataModuleName() const {
    const std::string unit = DataModuleUnitName(Engine.StringsModuleFile);
    // The empty check is needed because substr(1) on an empty string throws.
    return unit.empty() ? unit : unit.substr(1);
}

void TStringExtraction::ReadDataModule() {
    // State is reset even when inactive, so nothing from an earlier parse survives into this one.
    Module = {};
    TypedConstantLines.clear();
    TypedConstantText.reset();
    if (!Active()) return;
    if (fs::exists(Engine.StringsModuleFile))
        Module = TLanguageModule::Read(Engine.StringsModuleFile);
}

void TStringExtraction::WriteDataModule() {
    if (!Active()) return;
    const int kind = SameFile(Engine.StringsModuleFile, Engine.SharedStringsModule) ? 2 : 1;
    Module.Write(Engine.StringsModuleFile, kind, DataModuleName());
}

void TStringExtraction::ExtractLiteral(std::string& literal, TLiteralPlace place) {
    if (!Active() || place == TLiteralPlace::Constant) return;
    const std::string text = PascalStringText(literal);
    // With ScanSkipEmpty off, "a" fails on its length and "12" fails for lack of a letter, while
    // "Ok" passes.
    const bool worthIt = Engine.Options.ScanSkipEmpty || (text.size() > 1 && HasLetter(text));
    if (place == TLiteralPlace::TypedConstant) {
        // The literal itself stays unchanged, since a constant needs it; only its text is kept for
        // TypedConstantDeclared.
        if (worthIt) TypedConstantText = text;
        return;
    }
    // The argument of GetText is a key already.
    if (!worthIt || Engine.Writer.LastIdentifier == "gettext") return;
    literal = GetTextCall(KeyOf(text));
}

void TStringExtraction::TypedConstantDeclared(const std::string& name, bool translatable) {
    // The pending text is taken out first, which clears it whatever follows, so one literal serves
    // at most one declaration.
    const std::optional<std::string> text = std::exchange(TypedConstantText, std::nullopt);
    if (!Active() || !translatable || !text) return;
    TypedConstantLines.push_back(name + " := " + GetTextCall(KeyOf(*text)) + ";");
}

std::string TStringExtraction::DataModuleUnit() {
    return Active() ? DataModuleUnitName(Engine.StringsModuleFile) : std::string();
}

bool TStringExtraction::DropsUsesEntry(const std::string& lowerName) {
    // The empty check stops an empty name from matching the empty unit name returned while
    // inactive.
    return Active() && !lowerName.empty() && lowerName == LowerCase(DataModuleUnit());
}

void TStringExtraction::EmitTypedConstantTranslator() {
    if (TypedConstantLines.empty()) return;
    TOutputWriter& writer = Engine.Writer;
    const int indent = Engine.Options.IndentSize;
    writer.NewLine();
    writer.EmitText(kTranslatorComment);
    writer.NewLine();
    writer.EmitText(std::string("procedure ") + kTranslatorName + ";");
    writer.NewLine();
    writer.EmitText("begin");
    // The assignments sit one IndentSize deeper than begin and end.
    writer.IndentColumn += indent;
    for (const std::string& line : TypedConstantLines) {
        writer.NewLine();
        writer.EmitText(line);
    }
    writer.IndentColumn -= indent;
    writer.NewLine();
    writer.EmitText("end;");
    writer.NewLine();
    writer.NewLine();
    TypedConstantLines.clear();
}

bool TStringExtraction::DropsRoutine(const std::string& lowerName) {
    return Active() && lowerName == LowerCase(kTranslatorName);
}

std::string TStringExtraction::KeyOf(const std::string& text) {
    if (const TLanguageWord* word = Module.Find(text)) return word->Key;
    // With GenerateStringConstants on, "Hello" gets the key "@Hello" unless that key is taken. In
    // that case, and whenever the option is off, the module's next numbered key is used.
    std::string key = "@" + text;
    if (!Engine.Options.GenerateStringConstants || Module.HasKey(key))
        key = Module.NextNumberedKey();
    return Module.Add(std::move(key), text).Key;
}

std::string TStringExtraction::GetTextCall(const std::string& key) const {
    return DataModuleName() + ".ML1.GetText (" + FormStringLiteral(key) + ")";
}
