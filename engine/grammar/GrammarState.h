#pragma once
// The per-parse state that the stages of the Object Pascal grammar share:
// routine metrics, nesting, the flags of the section being parsed and the names
// the rules pass on to each other. Owned by TPascalGrammar for one parse; the
// unit totals that outlive the parse go to TPasPPrint::UnitMetrics.

#include <set>
#include <string>
#include <utility>
#include <vector>

struct TGrammarState {
    // --- Metrics of the routine body being parsed -----------------------------
    int Complexity = 1;  // 1 + decisions (if, loops, case branches, and/or/xor)
    int Nesting = 0;     // structured statements open around the current one
    int MaxNesting = 0;  // deepest Nesting in the routine body
    // Lines of the begin/end pairs that instrumenting put around single
    // statements: the figures measure the user's code, so they leave them out
    // (as they leave out the probes' own lines).
    int InsertedPairLines = 0;

    // --- Layout ----------------------------------------------------------------
    bool ConditionLayout =
        false;                // a condition of if/while/until is parsed with OneConditionPerLine
    int ExpressionDepth = 0;  // 1 for the outermost expression of a statement
    int RecursionDepth = 0;   // nested rules on the stack (guarded)

    // --- Where the parse is ------------------------------------------------------
    bool InInterfacePart = false;
    // Under tia_package: the section whose text is being collected (none
    // between sections) and where in the output it began.
    enum class TPackageSection { None, Interface, Implementation, Initialization, Finalization };
    TPackageSection PackageSection = TPackageSection::None;
    std::size_t PackageSectionStart = 0;
    bool InConstSection = false;   // string literals here are never extracted
    bool InTypedConstant = false;  // the value of a typed constant is parsed
    // A statement is parsed (outside its case labels): literals here are code,
    // everywhere else Pascal requires constants.
    bool InCode = false;
    bool InLocalDeclarations = false;  // the declarations of a routine are parsed
    bool InInlineRoutine = false;      // "<" and ">" are prefix operators of inline code
    // The last statement parsed ends in an "if" without "else", so an "else"
    // after it would belong to that "if" once an enclosing begin/end went.
    bool OpenIf = false;
    bool LastStatementIsIf = false;  // the last statement parsed is an "if"
    // The indentation a plain statement would have where the next compound
    // statement stands; its begin and end may then be removed (be_remove).
    // -1: never remove there.
    int PlainIndent = -1;
    // The same for the statements that step back in place of the next
    // compound statement: an if in an else part (IndentElsIf off) and a with
    // after then, else or do (IndentWith off) start in the column of the
    // word before; -1 where none steps back.
    int ElseIfIndent = -1;
    int WithIndent = -1;
    // The last compound statement parsed lost its begin and end (be_remove).
    bool PairRemoved = false;

    // --- Names passed between rules ------------------------------------------------
    // The end comment of the last structured statement, written where the
    // statement list around it goes on (so that its line break comes at the
    // list's indentation).
    std::string PendingEndComment;
    std::string RoutineName;                     // routine whose body is parsed, as written
    std::string CurrentClassName;                // type being declared, lower case
    std::string QualifierPrefix;                 // type prefix ("Type.") of the last qualified name
    std::string LastStringValue;                 // string value of the last assignment or argument
    std::string SqlText;                         // SQL text built by "add" calls (tia_dbreport)
    bool SqlAddPending = false;                  // the next argument list extends SqlText
    bool CallsInherited = false;                 // the routine body calls the inherited method
    std::vector<std::string> HeadingParameters;  // parameter names of the heading
    // The lower-case type of each of HeadingParameters ("" untyped, "array of
    // ..." for open arrays).
    std::vector<std::string> HeadingParameterTypes;
    // The last uses clause read held only entries that the action drops and
    // was taken out of the output whole.
    bool UsesClauseRemoved = false;
    // The next statement is the only one inside an inserted begin/end pair.
    bool StatementWrapped = false;
    // "class.method" in lower case for every method declared with override.
    std::set<std::string> OverrideMethods;
    // The source's file name and the day of the parse, as the metrics of each
    // routine record them; taken once, at the first routine measured.
    std::string MetricsFileName;
    double MetricsDay = 0;
};
