#pragma once
// The common ground of the grammar's stages: each stage (unit, routine,
// declaration, statement, expression) derives from TGrammarStage, which gives
// it the engine, the writer, the scanner, the options, the shared per-parse
// state and the small steps every rule is made of: looking at the next code
// token, reading a token in one of the writer's ways, joining a token to the
// one before, indentation steps and the hosts the rules call.
//
// Token protocol (see TOutputWriter): reading a token writes it at once,
// followed by one blank. "Indent step" adds IndentSize to IndentColumn (the
// indentation of the lines to come); ReduceBlankLine() takes one step back on
// a line that holds only its indentation.

#include <string>
#include <string_view>

#include "engine/EngineHost.h"
#include "engine/EngineTypes.h"
#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/grammar/GrammarState.h"
#include "engine/grammar/GrammarWordSet.h"
#include "engine/scanner/PascalScanner.h"

class TPascalGrammar;

// Words that the statement and section rules stop at.
inline const TGrammarWordSet kBlockEnds{" except end finally initialization finalization "};
inline const TGrammarWordSet kSectionEnds{
    " var threadvar type const label resourcestring procedure function constructor destructor "
    "property asm begin end class public private protected published automated implementation "
    "initialization finalization exports "};

// The built-in string types (a typed constant of one of them can be assigned
// a translated text).
inline constexpr std::string_view kStringTypeNames =
    " string ansistring widestring unicodestring shortstring rawbytestring utf8string ";

// The words that start a routine heading.
inline const TGrammarWordSet kRoutineWords{" procedure constructor destructor function "};
// Hint directives after a declaration or a routine heading ("deprecated" may
// carry a message).
inline const TGrammarWordSet kHintDirectives{" deprecated platform experimental library "};

class TGrammarStage {
  public:
    explicit TGrammarStage(TPascalGrammar& grammar);
    TGrammarStage(const TGrammarStage&) = delete;
    TGrammarStage& operator=(const TGrammarStage&) = delete;

  protected:
    // Counts one nesting level of the rules for the life of the guard; a
    // nesting too deep to parse is a fatal error, never a stack overflow.
    // Guards most rules, so it is inline.
    class TDepthGuard {
      public:
        explicit TDepthGuard(TGrammarStage& stage) : State(stage.State) {
            if (++State.RecursionDepth > kMaxRecursionDepth) TooDeep(stage);
        }
        ~TDepthGuard() { --State.RecursionDepth; }
        TDepthGuard(const TDepthGuard&) = delete;
        TDepthGuard& operator=(const TDepthGuard&) = delete;

      private:
        // Deeper nesting of the rules than this is no source a person wrote;
        // it ends the parse before the stack could.
        static constexpr int kMaxRecursionDepth = 400;
        void TooDeep(TGrammarStage& stage);

        TGrammarState& State;
    };

    // --- Looking ahead (nothing is read) --------------------------------------
    // The next code token in lower case; empty at the end of the input. Asked
    // several times for nearly every token, so it is inline.
    const std::string& Peek() {
        S.PeekNext();
        return S.PeekToken;
    }
    bool PeekIs(std::string_view word) { return Peek() == word; }
    // The next code token is one of `list` (" word word ").
    bool PeekIn(std::string_view list);
    bool PeekIn(const TGrammarWordSet& words) { return words.Contains(Peek()); }
    bool AtEnd() { return Peek().empty(); }
    // The code token `n` tokens ahead, lower case (1 is the next one); valid
    // until the next PeekAt().
    const std::string& PeekAt(int n);
    // A comment lies before the next code token.
    bool CommentAhead();

    // --- Reading ---------------------------------------------------------------
    // These steps come with nearly every token, so they are inline.
    // The next token as a reserved word; `expected` (lower case) is checked.
    void Keyword(std::string_view expected = {}) { W.ExpectKeyword(expected); }
    // The next token unchanged; `expected` is checked.
    void Token(std::string_view expected = {}) {
        W.NextToken();
        if (!expected.empty() && !ExpectedCame(expected)) W.ReportError(expected);
    }
    // The next token as an identifier (dictionary spelling).
    void Identifier() { W.EmitIdentifier(); }
    // Removes the blank after the last token, so that the next one joins it
    // (not when a comment lies between).
    void JoinNext() {
        if (!CommentAhead()) DropBlank();
    }
    // The error routine would do nothing for `expected`: most expected tokens
    // come, and the call is spared.
    bool ExpectedCame(std::string_view expected) const {
        return W.ExpectedTokenCame(expected) && !Acting(tia_checkscope);
    }
    // Removes the blank after the last token (or a line holding only
    // indentation); never anything else.
    void DropBlank();
    // Reads an expected ";" with the blank before it removed.
    void ExpectSemicolon();
    // Takes back everything written since `position` (just after the token
    // before it was joined to what followed) and gives that token its blank
    // again, so that the text reads as if nothing had followed it.
    void TakeBackJoined(std::size_t position, bool joined);
    // Reads a "," or ":" of a list with the spacing of the separator options.
    void ReadSeparator();
    // Reads a "." or ".." with no blanks around it.
    void ReadJoined();

    // --- Layout -------------------------------------------------------------------
    void IndentStep();
    void UnindentStep();
    // Takes one indentation step back on a line that holds only indentation.
    void ReduceBlankLine();
    void NewLine();
    // Ends the line after a ";": a comment that stands after it on the same
    // source line stays on this line; then a new line, unless the comment
    // already started one.
    void EndLine();
    // A new line that starts at `column` instead of IndentColumn.
    void NewLineAt(int column);
    // With Keep_EmptyLines K > 0: up to K of the blank lines that follow in the
    // source (one less than the line breaks before the next token).
    void KeepBlankLines();
    // Writes the comments ahead, each on its own line.
    void WriteLeadingComments();
    // The output text written since `position`, trimmed; valid until the next
    // write. A view: most callers only look at it.
    std::string_view TextSince(std::size_t position) const;
    std::size_t OutputPosition() const;

    // --- The action ------------------------------------------------------------
    bool Acting(TIA action) const { return Engine.InstrumentAction == action; }
    bool Scrambling() const;
    // A project file only receives the runtime unit in its uses clause: once
    // its first clause is written, the rest is only formatted.
    void FormatOnlyAfterUses();

    // --- Hosts (a do-nothing stand-in when none is attached) -------------------
    // The symbol tree and the probes are asked about most designators, the
    // pattern tokens about most operators: these are inline.
    ISymbolTree& Symbols() { return Engine.SymbolTree ? *Engine.SymbolTree : NoSymbolTree; }
    IChartSink& Charts();  // only under tia_structo
    ICallGraphSink& CallGraph();
    IMetricsStore& Metrics();
    ICodePatterns& Patterns();
    ITableUsageScanner& TableScanner();
    IStringExtraction& Strings();
    IInstrumentation& Probes() { return Engine.Probes ? *Engine.Probes : NoProbes; }
    // Under tia_checkscope the writer adds every code token it reads to
    // PatternTokens. The end of a simple statement without its optional ";"
    // (before `end`, `else`, `until`, ...) still ends a statement of a code
    // pattern, so a ";" stands for it there.
    void AddStatementEndPatternToken();

    TPascalGrammar& G;
    TPasPPrint& Engine;
    TOutputWriter& W;
    TPascalScanner& S;
    const TEngineOptions& Opt;
    TGrammarState& State;

  private:
    static ISymbolTree NoSymbolTree;
    static IInstrumentation NoProbes;

    std::string LookAheadToken;  // PeekAt()'s answer, its buffer kept
};

// IsWordIn (Utilities.h) for a word set.
inline bool IsWordIn(std::string_view word, const TGrammarWordSet& words) {
    return words.Contains(word);
}
// `text` (written output) without its comments and compiler directives, white
// space collapsed to single blanks: the code of a statement or condition.
std::string CodeOnly(std::string_view text);
// Strips the quotes of a simple string literal ('it''s' -> it's); other
// tokens come back unchanged.
std::string UnquotedString(const std::string& literal);
// The same, appended to `text`, which grows to `longest` bytes at most.
void AppendUnquotedString(std::string& text, const std::string& literal,
                          std::size_t longest = std::string::npos);
