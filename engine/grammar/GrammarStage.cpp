/*
 * Holds the helpers that every grammar stage shares: unquoting string literals, stripping comments
 * from code text, looking ahead through the scanner, reading tokens with the spacing options,
 * stepping the writer's indent, and the host accessors. Each stage keeps references to one
 * TPascalGrammar's engine, writer, scanner, options and state, taken at construction, so stages
 * share all their state through that grammar. A host accessor returns the engine's host, or a
 * file-local object of the same interface when the engine's pointer is null, as it is while a
 * TGrammarReplay has muted the hosts.
 */
#include "engine/grammar/GrammarStage.h"

#include <algorithm>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/grammar/PascalGrammar.h"

namespace {

// The objects returned by the host accessors while the engine holds no host.
IChartSink NoCharts;
ICallGraphSink NoCallGraph;
IMetricsStore NoMetrics;
ICodePatterns NoPatterns;
ITableUsageScanner NoTableScanner;
IStringExtraction NoStrings;

// `c` may open a comment ("{", "(*", "//") or a string.
bool MayOpenCommentOrString(char c) {
    // These characters end a plain-code run in CodeOnly. A lone "(" or "/" only splits the run;
    // the next iteration carries on with plain code.
    return c == '{' || c == '(' || c == '/' || c == '\'';
}

}  // namespace

ISymbolTree TGrammarStage::NoSymbolTree;
IInstrumentation TGrammarStage::NoProbes;

std::string UnquotedString(const std::string& literal) {
    std::string text;
    AppendUnquotedString(text, literal);
    return text;
}

void AppendUnquotedString(std::string& text, const std::string& literal, std::size_t longest) {
    // Once `text` has reached `longest`, nothing more is added.
    if (text.size() >= longest) return;
    // Text not enclosed in quotes is appended as it is, cut off at `longest`.
    if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') {
        text.append(literal, 0, longest - text.size());
        return;
    }
    // Room for all of it at once: a literal may be as large as its unit.
    text.reserve(std::min(longest, text.size() + literal.size() - 2));
    for (std::size_t i = 1; i + 1 < literal.size() && text.size() < longest; ++i) {
        text += literal[i];
        // A doubled quote gives one quote. For "'it''s'", index 3 appends "'" and skips index 4,
        // which yields "it's".
        if (literal[i] == '\'' && literal[i + 1] == '\'') ++i;
    }
}

// Drops comments, keeps string literals whole, then trims. For "a {x} b", the run "a " is copied,
// the comment is passed, the blank after it is skipped because code ends in a blank, and "b"
// follows, which gives "a b".
std::string CodeOnly(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\r\n";
    std::string code;
    std::size_t i = 0;
    // Moves past the next `closing` (to the end when there is none).
    const auto passNext = [&](std::string_view closing, std::size_t from) {
        const std::size_t at = text.find(closing, from);
        // With no closing, the comment or string runs to the end of the text.
        i = at == std::string_view::npos ? text.size() : at + closing.size();
    };
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with('{') || rest.starts_with("(*") || rest.starts_with("//")) {
            if (rest.starts_with('{'))
                passNext("}", i);
            else if (rest.starts_with("(*"))
                passNext("*)", i + 2);
            else
                passNext("\n", i);
            // The white space that separated the comment goes with it.
            if (code.empty() || kWhiteSpace.find(code.back()) != std::string_view::npos)
                i = std::min(text.find_first_not_of(kWhiteSpace, i), text.size());
        } else if (rest.front() == '\'') {
            const std::size_t start = i;
            // The search starts after the opening quote. A doubled quote closes one part and opens
            // the next, and both parts are copied, so the literal stays whole.
            passNext("'", i + 1);
            code.append(text.substr(start, i - start));
        } else {
            // Plain code up to the next character that may open a comment or
            // a string goes at once: conditions are mostly plain code.
            std::size_t next = i + 1;
            while (next < text.size() && !MayOpenCommentOrString(text[next]))
                ++next;
            code.append(text.substr(i, next - i));
            i = next;
        }
    }
    // Removes blanks left at either end, such as one before a trailing comment.
    return Trim(code);
}

TGrammarStage::TGrammarStage(TPascalGrammar& grammar)
    : G(grammar),
      Engine(grammar.Engine),
      W(grammar.Engine.Writer),
      S(grammar.Engine.Scanner),
      Opt(grammar.Engine.Options),
      State(grammar.State) {}

void TGrammarStage::TDepthGuard::TooDeep(TGrammarStage& stage) {
    --State.RecursionDepth;
    stage.W.ReportError("*Nesting too deep to parse");
}

// --- Looking ahead ---------------------------------------------------------

bool TGrammarStage::PeekIn(std::string_view list) {
    return IsWordIn(Peek(), list);
}

const std::string& TGrammarStage::PeekAt(int n) {
    // The token is stored in LookAheadToken, so the returned reference is valid until the next
    // look-ahead.
    S.SkipTokens(n, LookAheadToken);
    return LookAheadToken;
}

bool TGrammarStage::CommentAhead() {
    // Peek first, so the scanner has collected any comments before the next token.
    Peek();
    return !S.PeekedComments.empty();
}

// --- Reading -----------------------------------------------------------------

void TGrammarStage::DropBlank() {
    const TMyStream* output = W.Output;
    // Deletes one character: a trailing blank, or the last character while the line is blank.
    if (output && output->Size() > 0 && (output->Text().back() == ' ' || W.LineIsBlank()))
        W.DeleteLastChar();
}

void TGrammarStage::ExpectSemicolon() {
    JoinNext();
    Token(";");
}

void TGrammarStage::TakeBackJoined(std::size_t position, bool joined) {
    // `joined` puts back the one blank that joined the taken-back code.
    W.TakeBackCode(position, joined ? " " : "");
}

void TGrammarStage::ReadSeparator() {
    const bool comma = PeekIs(",");
    // A comma follows the comma options. Any other separator joins on its left unless
    // SpaceBeforeDeclare is set, and never on its right. For example, with SpaceBeforeComma off
    // and SpaceAfterComma on, "a , b" is written "a, b".
    if (comma ? !Opt.SpaceBeforeComma : !Opt.SpaceBeforeDeclare) JoinNext();
    Token();
    if (comma && !Opt.SpaceAfterComma) JoinNext();
}

void TGrammarStage::ReadJoined() {
    JoinNext();
    Token();
    JoinNext();
}

// --- Layout --------------------------------------------------------------------

void TGrammarStage::IndentStep() {
    W.IndentColumn += Opt.IndentSize;
}

void TGrammarStage::UnindentStep() {
    W.IndentColumn -= Opt.IndentSize;
}

void TGrammarStage::ReduceBlankLine() {
    W.Unindent();
}

void TGrammarStage::NewLine() {
    W.NewLine();
}

void TGrammarStage::EndLine() {
    // A comment on the same line is placed before the break, so it stays at the end of that line.
    // An already blank line gets no break, so repeated calls never stack blank lines.
    if (!S.LineBreakFollows && !S.PeekComment().empty()) W.PlaceNextComment();
    if (!W.LineIsBlank()) W.NewLine();
}

void TGrammarStage::NewLineAt(int column) {
    const int indent = W.IndentColumn;
    // The indent column is changed for this one break only, then restored.
    W.IndentColumn = column;
    W.NewLine();
    W.IndentColumn = indent;
}

void TGrammarStage::KeepBlankLines() {
    if (Opt.Keep_EmptyLines == 0 || S.FormattingOff) return;
    const int breaks = S.CountBlankLines();
    // A run of n breaks holds n - 1 blank lines, capped at Keep_EmptyLines. For example, a cap of
    // 1 and 3 breaks gives 1 new line, while 0 or 1 break gives none.
    for (int i = 0; i < std::min<int>(Opt.Keep_EmptyLines, breaks - 1); ++i)
        W.NewLine();
}

void TGrammarStage::WriteLeadingComments() {
    while (W.PlaceNextComment()) {
    }
}

void TGrammarStage::AddStatementEndPatternToken() {
    TPatternTokenList& tokens = Engine.PatternTokens;
    // Adds ";" only for the scope check, only when the source has no ";" next, and only after some
    // token was already listed.
    if (!Acting(tia_checkscope) || PeekIs(";") || tokens.Empty()) return;
    tokens.Add(";", tokens.LastLine());
}

std::string_view TGrammarStage::TextSince(std::size_t position) const {
    // Empty when there is no output or when `position` lies beyond its end.
    if (!W.Output || position > W.Output->Size()) return {};
    return TrimmedView(W.Output->Since(position));
}

std::size_t TGrammarStage::OutputPosition() const {
    return W.Output ? W.Output->Size() : 0;
}

// --- The action --------------------------------------------------------------

bool TGrammarStage::Scrambling() const {
    return W.Scramble;
}

void TGrammarStage::FormatOnlyAfterUses() {
    // In a project file, the instrumentation action switches to doing nothing.
    if (Engine.ParsingProjectFile && Acting(tia_instrument)) Engine.InstrumentAction = tia_nothing;
}

// --- Hosts -----------------------------------------------------------------------

IChartSink& TGrammarStage::Charts() {
    // Charts are fed only under tia_structo, even when the engine has a chart host.
    return Acting(tia_structo) && Engine.Charts ? *Engine.Charts : NoCharts;
}

ICallGraphSink& TGrammarStage::CallGraph() {
    return Engine.CallGraph ? *Engine.CallGraph : NoCallGraph;
}

IMetricsStore& TGrammarStage::Metrics() {
    return Engine.Metrics ? *Engine.Metrics : NoMetrics;
}

ICodePatterns& TGrammarStage::Patterns() {
    return Engine.Patterns ? *Engine.Patterns : NoPatterns;
}

ITableUsageScanner& TGrammarStage::TableScanner() {
    return Engine.TableScanner ? *Engine.TableScanner : NoTableScanner;
}

IStringExtraction& TGrammarStage::Strings() {
    return Engine.Strings ? *Engine.Strings : NoStrings;
}
