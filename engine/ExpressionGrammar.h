#pragma once
// The expression half of the grammar: qualified identifiers and their
// validity, designators with qualifiers and argument lists, the three operator
// levels, factors and literals. Spacing follows the operator options
// (SpaceAroundOperator, SpaceAroundComparison, SpaceAroundAssignment,
// CaseForOperators); with ConditionLayout on, "and" and "or"/"xor" of a
// condition get lines of their own.
//
// Every expression rule returns the expression's string value: quoted parts
// without quotes, names as "[name]", constants by their value; it feeds the
// constant declarations, the assignment value and the SQL scan. Calls go to the
// call graph (tia_callgraph), uses to the symbol tree and the pattern tokens
// (tia_checkscope), and "and", "or", "xor" into the routine's complexity.

#include <string>

#include "GrammarStage.h"

class TExpressionGrammar : public TGrammarStage {
  public:
    using TGrammarStage::TGrammarStage;

    // A name with its dots; returns it as written.
    std::string ParseQualifiedIdent();
    std::string ParseDesignator();
    std::string ParseParenthesized(bool allowAssignment);
    void ParseQualifiers();
    void ParseArgumentList();
    std::string ParseExpression();
    std::string ParseSimpleExpression();
    std::string ParseTerm();
    std::string ParseFactor();
    // A number (with fraction and exponent) or a run of quoted parts and
    // control characters, written without blanks inside.
    std::string ParseLiteral();
    void ParseSetConstructor();
    // Reads ":=" with the assignment spacing.
    void ReadAssignment();
    // Reads a comparison or arithmetic operator with its spacing.
    void ReadOperator(bool comparison);

  private:
    // Hands a literal run written at `runStart` to the string extraction and
    // writes its replacement in its place.
    void ExtractLiteralRun(const std::string& run, std::ptrdiff_t runStart);
    // Reports the token just read when it cannot be a name.
    void CheckIdentifier();
    void ReportCall();
    void ParseIndexList();
    // Expressions (or arguments) separated by commas up to `closing`, which
    // is read; `error` for any other separator.
    void ParseListUpTo(const std::string& closing, const std::string& error, bool arguments);
    // A value of write/writeln/str: an expression with up to two field widths.
    void ParseArgument();
};
