#pragma once
// Routines and the clauses around them: procedure and function declarations
// with their formal parameters, directives, local declarations and bodies,
// the measurements of each body (complexity, lines, nesting, comment share,
// checksum) with its summary line, complexity warning, definition block and
// metrics row; uses, label and exports clauses; the end comments after begin
// and end.
//
// The routine keyword has been read when ParseProcedure/ParseFunction start;
// `start` tells where the declaration began in the output.

#include <string>
#include <vector>

#include "engine/grammar/GrammarStage.h"

class TFunctionDefinitionBlock;

// Where a routine declaration begins in the output: `Line`, the line where its
// leading comments and heading start, and `AfterCodeLine`, the line of the
// last code written before it (-1 when none), after which an old generated
// block of the routine may stand.
struct TRoutineStart {
    int Line = 0;
    int AfterCodeLine = -1;
};

class TRoutineGrammar : public TGrammarStage {
  public:
    using TGrammarStage::TGrammarStage;

    void ParseProcedure(const TRoutineStart& start);
    void ParseFunction(const TRoutineStart& start);
    void ParseLocalDeclarations();
    void ParseRoutineBody(const std::string& name, TFunctionDefinitionBlock* block);
    // True when no body follows (forward, external); `override` is set by
    // the override directive.
    bool ParseRoutineDirectives(bool& override);
    // `closing` is ")" for routines, "]" for indexed properties (whose
    // names are not parameters of a routine).
    void ParseFormalParameters(std::string_view closing);
    // The uses clause after its keyword.
    void ProcessUsesClause();
    // Under tia_package: a uses entry goes to the collection's unit lists.
    void CollectPackageUnit(const std::string& unit);
    // The source file of a uses entry (a name or a quoted file name); "("
    // name ")" when no such file exists.
    std::string FindUnitSource(const std::string& entry) const;
    // The source file of a uses entry; empty when no such file exists.
    std::string ResolveUnitSource(const std::string& entry) const;
    // `found` (from ResolveUnitSource), or the "(" name ")" marker of `entry`.
    std::string UsedUnitName(const std::string& found, const std::string& entry) const;
    // The file name a uses entry stands for: unquoted, "/" separators, ".pas"
    // when it has no extension.
    static std::string UnitFileName(const std::string& entry);
    void ParseLabelSection();
    void ParseExportsSection();
    // After begin and end of routines and compound statements: keeps a
    // comment that names `text`, writes "{ text }" with CommentBeginEnd.
    // `readsSemicolon`: the ";" after the end belongs to this statement.
    // `routineEnded`: the end closed a routine's body, so a begin or asm
    // after it opens the next section; inside a body they open a statement,
    // which starts a line of its own like any other.
    void WriteEndComment(const std::string& text, bool readsSemicolon = true,
                         bool routineEnded = false);

  private:
    // The next code token is a routine directive.
    bool DirectiveAhead();
    void ParseRoutine(bool isFunction, const TRoutineStart& start);
    // `bodyLine`, `bodyStart` and `pairLines`: the output line, position and
    // InsertedPairLines where the body began.
    // A routine's record outlives its parse only for the routines' blocks.
    bool KeepsRoutineRecords() const;
    void MeasureRoutine(const std::string& name, TFunctionDefinitionBlock& block, int bodyLine,
                        std::size_t bodyStart, int pairLines);
    std::string EndCommentText(const std::string& text) const;
    // Reads the next token and takes back what it wrote.
    void SkipTokenUnwritten();
    // Takes a "," written at `at` out of the output (an entry after it was dropped).
    void RemoveSeparator(std::size_t at);
    // The folder of the file being parsed, the first place a used unit is
    // looked for: worked out once per file, not once per uses entry.
    const std::vector<std::string>& SourceFolder() const;

    mutable std::string SourceFolderFile;  // the file SourceFolderList belongs to
    mutable std::vector<std::string> SourceFolderList;
};
