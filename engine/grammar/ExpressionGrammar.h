#pragma once
// The expression half of the grammar: qualified identifiers and their
// validity, designators with qualifiers and argument lists, the three operator
// levels, factors and literals. Spacing follows the operator options
// (SpaceAroundOperator, SpaceAroundComparison, SpaceAroundAssignment,
// CaseForOperators); with ConditionLayout on, "and" and "or"/"xor" of a
// condition get lines of their own.
//
// Every expression rule can give the expression's string value: quoted parts
// without quotes, names as "[name]", constants by their value; it feeds the
// constant declarations, the assignment value and the SQL scan. Most callers
// have no use for it, so it is built only when `value` is given (an empty
// string that receives it); a nullptr leaves it unbuilt. Calls go to the
// call graph (tia_callgraph), uses to the symbol tree and the pattern tokens
// (tia_checkscope), and "and", "or", "xor" into the routine's complexity.

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/grammar/GrammarStage.h"
#include "engine/symbols/SymbolFile.h"

// Words that never name anything: reading one where a name is expected is an
// error, so that a construct the grammar does not know is never accepted.
inline const TGrammarWordSet kIllegalIdentifiers{
    " var threadvar type const label resourcestring procedure function constructor destructor "
    "property asm begin end and array as case class div do downto else except exports file "
    "finalization finally for goto if implementation in initialization interface is library mod "
    "not of or packed program raise record repeat set shl shr then to try unit until uses while "
    "with xor "};

class TExpressionGrammar : public TGrammarStage {
  public:
    using TGrammarStage::TGrammarStage;

    // No line break parts a qualified name after one of its dots, nor an
    // address operator from its operand: when the line cannot take the whole
    // name (with the "@" that is the next token when `first` is 2), it
    // breaks before it. Call before the name's first token is read.
    void KeepQualifiedNameTogether(int first = 1);
    // A name with its dots; returns it as written.
    std::string ParseQualifiedIdent();
    void ParseDesignator(std::string* value = nullptr);
    void ParseQualifiers();
    void ParseArgumentList();
    void ParseExpression(std::string* value = nullptr);
    void ParseSimpleExpression(std::string* value = nullptr);
    // An expression whose value becomes State.LastStringValue; built only
    // under tia_dbreport, the one action whose SQL scan reads it.
    void ParseLastStringValue();
    void ParseSetConstructor();
    // Reads ":=" with the assignment spacing.
    void ReadAssignment();
    // Reads a comparison or arithmetic operator with its spacing.
    void ReadOperator(bool comparison);

  private:
    // A value is kept for the symbol tree as the type text of its constant
    // ("=" and the value), which the symbol file holds up to its limit: a
    // literal may be as large as its unit, and every copy of it counts.
    static constexpr std::size_t kLongestValue = kSymbolFileLimit - 1;
    // Appends `part` to `value`, which grows to kLongestValue at most.
    static void KeepValue(std::string& value, std::string_view part) {
        value.append(part.substr(0, kLongestValue - std::min(value.size(), kLongestValue)));
    }
    // ParseQualifiedIdent appending the name to `name`, so that the parts of a
    // dotted name are not copied once per level.
    void AppendQualifiedIdent(std::string& name);
    // The value is the text from "(" to ")".
    void ParseParenthesized(bool allowAssignment, std::string* value);
    void ParseTerm(std::string* value);
    void ParseFactor(std::string* value);
    // A number (with fraction and exponent) or a run of quoted parts and
    // control characters, written without blanks inside.
    void ParseLiteral(std::string* value);
    // Hands a literal run written at `runStart` to the string extraction and
    // writes its replacement in its place.
    void ExtractLiteralRun(const std::string& run, std::ptrdiff_t runStart);
    // Reports the token just read when it cannot be a name. Asked for nearly
    // every name read: the check is inline, the report is not.
    void CheckIdentifier() {
        const std::string& name = W.CurrentToken;
        if (name.empty() || !IsLetter(name[0]) ||
            IsWordIn(W.CurrentTokenLower, kIllegalIdentifiers))
            ReportInvalidIdentifier();
    }
    void ReportInvalidIdentifier();
    // A letter or "_", which a name starts with.
    static bool IsLetter(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    void ReportCall();
    void ParseIndexList();
    // Expressions (or arguments) separated by commas up to `closing`, which
    // is read; `error` for any other separator.
    void ParseListUpTo(std::string_view closing, std::string_view error, bool arguments);
    // A value of write/writeln/str: an expression with up to two field widths.
    void ParseArgument();

    std::string DesignatorName;  // ParseDesignator's name, its buffer kept
};
