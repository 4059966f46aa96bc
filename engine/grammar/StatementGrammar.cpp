#include "engine/grammar/StatementGrammar.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/grammar/GrammarReplay.h"
#include "engine/grammar/Instrumentation.h"
#include "engine/grammar/PascalGrammar.h"

namespace {

const TGrammarWordSet kStructured{" begin if case repeat while for with try "};
// What may follow an empty statement.
const TGrammarWordSet kEmptyStatementEnds{
    " ; end else except finally initialization finalization "};

bool IsWordStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9');
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// --- Statement lists -------------------------------------------------------------

int TStatementGrammar::ParseStatementList(TChartBlockId chart) {
    int count = 0;
    for (;;) {
        SkipSeparators();
        if (AtEnd() || PeekIn(kBlockEnds)) return count;
        if (OldCallAhead()) {
            SkipOldCall();
            continue;
        }
        if (count > 0) ExpectSeparatorRead();
        ++count;
        ParseStatement(chart);
        FlushEndComment();
    }
}

void TStatementGrammar::ExpectSeparatorRead() {
    if (W.CurrentTokenLower != ";") W.ReportError("!\";\" instead of \"" + Peek() + "\" expected.");
}

void TStatementGrammar::SkipOldCall() {
    const std::string lastToken = W.CurrentTokenLower;
    G.Expressions.ParseDesignator();
    W.CurrentTokenLower = lastToken;
}

void TStatementGrammar::FlushEndComment(bool readsSemicolon) {
    if (State.PendingEndComment.empty()) return;
    const std::string text = std::move(State.PendingEndComment);
    State.PendingEndComment.clear();
    const bool openIf = State.OpenIf;
    G.Routines.WriteEndComment(text, readsSemicolon);
    State.OpenIf = openIf;
}

// Calls that an earlier run inserted between the separators are taken out
// before the separators are laid out, so that the text around them reads as
// it did before they were inserted.
void TStatementGrammar::SkipSeparators() {
    if (!PeekIs(";")) return;
    // What the join takes (the blank after the last token, or a blank line
    // with its line break) is put back with a ";" that goes: the text then
    // stands as it does where no ";" was written, as in the next run.
    const std::string_view unjoinedText = W.Output ? W.Output->Text() : std::string_view();
    const std::size_t trailing = unjoinedText.find_last_not_of(" \r\n");
    const std::string blanks(
        unjoinedText.substr(trailing == std::string_view::npos ? 0 : trailing + 1));
    const std::size_t unjoined = OutputPosition();
    JoinNext();
    const std::size_t before = OutputPosition();
    const std::size_t joined = unjoined - std::min(before, unjoined);
    const std::string taken = joined <= blanks.size() ? blanks.substr(blanks.size() - joined)
                                                      : std::string(joined > 0 ? 1 : 0, ' ');
    int semicolons = 0;
    while (PeekIs(";") || OldCallAhead()) {
        if (!PeekIs(";")) {
            SkipOldCall();
            continue;
        }
        if (semicolons++ > 0) JoinNext();
        Token(";");
    }
    // Only semicolons and blanks since `before` may be rewritten; a comment
    // between them stays where it is.
    const std::string_view written = TextSince(before);
    const bool onlySemicolons = written.find_first_not_of("; ") == std::string_view::npos;
    const bool rewrite = Opt.EmptyStatements && !S.FormattingOff && onlySemicolons;
    if (PeekIn(kBlockEnds)) {
        // Code between the ";" and the end that another configuration
        // compiles needs the ";", and so may the code after an include
        // elsewhere.
        if (rewrite && !S.NextCodeStandsApart()) W.TakeBackCode(before, taken);
        return;
    }
    if (rewrite && semicolons > 1 && W.TakeBackCode(before)) W.EmitText(";");
    EndLine();
    KeepBlankLines();
}

bool TStatementGrammar::InsertedCallAhead() {
    return IsInsertedCall(Engine.InstrumentAction, Peek());
}

bool TStatementGrammar::OldCallAhead() {
    return InsertedCallAhead() && !MarkerAhead();
}

bool TStatementGrammar::MarkerAhead() {
    if (!Acting(tia_instrument)) return false;
    Peek();
    const std::string& comments = S.PeekedComments;
    return comments.find("{.in") != std::string::npos ||
           comments.find("(*.in") != std::string::npos ||
           comments.find("//.in") != std::string::npos;
}

bool TStatementGrammar::PlaceCommentsFindingMarker() {
    bool marked = false;
    for (;;) {
        std::string special;
        if (S.PeekSpecialComment(special, 255) &&
            LowerCase(special).find(".in") != std::string::npos)
            marked = true;
        if (!W.PlaceNextComment()) return marked;
    }
}

void TStatementGrammar::StartCapture(std::string& saved, bool& wasCapturing) {
    saved = W.CaptureText;
    wasCapturing = W.Capturing;
    W.Capturing = true;
    W.CaptureText.clear();
}

std::string TStatementGrammar::EndCapture(const std::string& saved, bool wasCapturing) {
    std::string captured = CodeOnly(W.CaptureText);
    W.CaptureText = wasCapturing ? saved + W.CaptureText : saved;
    W.Capturing = wasCapturing;
    return captured;
}

// --- One statement ----------------------------------------------------------------

void TStatementGrammar::ParseStatement(TChartBlockId chart) {
    TDepthGuard guard(*this);
    const TScopedValue<bool> code(State.InCode, true);
    State.OpenIf = false;
    const bool wrapped = std::exchange(State.StatementWrapped, false);
    bool marked = false;
    int markedBranch = 0;
    if (Acting(tia_instrument) && PlaceCommentsFindingMarker()) {
        marked = true;
        // The probes of an earlier run go before the new ones are written.
        while (InsertedCallAhead())
            G.Expressions.ParseDesignator();
        Probes().EmitInstrumentation(Engine, 'i', markedBranch, true);
    }
    std::string label;  // "name:" of a labelled statement, for the chart
    // Looking two tokens ahead costs far more than the word set: it comes last.
    if (!PeekIn(kStructured) && PeekAt(2) == ":") {
        if (Opt.Label_Unindent) ReduceBlankLine();
        std::string saved;
        bool wasCapturing = false;
        if (chart != kNoChartBlock) StartCapture(saved, wasCapturing);
        Token();
        JoinNext();
        Token(":");
        if (chart != kNoChartBlock) label = EndCapture(saved, wasCapturing);
        if (PeekIs(";") || PeekIn(kBlockEnds)) AddLabelBlock(chart, label);
        if (PeekIs(";")) {
            const std::size_t unjoined = OutputPosition();
            DropBlank();
            const std::size_t beforeSemicolon = OutputPosition();
            Token(";");
            if (Opt.EmptyStatements) TakeBackJoined(beforeSemicolon, beforeSemicolon < unjoined);
            if (Opt.Label_in_separate_line) NewLine();
            return;
        }
        if (PeekIn(kBlockEnds)) return;
        if (Opt.Label_in_separate_line) NewLine();
    }
    if (PeekIn(kStructured)) {
        AddLabelBlock(chart, label);
        ParseStructuredStatement(chart);
    } else if (PeekIs("asm")) {
        AddLabelBlock(chart, label);
        ++State.Nesting;
        State.MaxNesting = std::max(State.MaxNesting, State.Nesting);
        Engine.UnitMetrics.MaxNesting = std::max(Engine.UnitMetrics.MaxNesting, State.Nesting);
        Keyword("asm");
        IndentStep();
        NewLine();
        ParseAsmBody();
        ParseBlockEnd();
        --State.Nesting;
    } else {
        ParseSimpleStatement(chart, label);
    }
    if (marked) {
        FlushEndComment();
        // Inside an inserted pair the ";" that follows belongs to the
        // statement around the pair.
        if (PeekIs(";") && !wrapped)
            ExpectSemicolon();
        else if (wrapped || PeekIn(kBlockEnds)) {
            DropBlank();
            W.EmitText(";");
        }
        Probes().EmitInstrumentation(Engine, 'E', markedBranch, true);
        if (!wrapped) NewLine();
    }
}

void TStatementGrammar::ParseStructuredStatement(TChartBlockId chart) {
    ++State.Nesting;
    State.MaxNesting = std::max(State.MaxNesting, State.Nesting);
    Engine.UnitMetrics.MaxNesting = std::max(Engine.UnitMetrics.MaxNesting, State.Nesting);
    const std::string& keyword = Peek();  // decides before anything is read
    if (keyword == "with")
        ParseWith(chart);
    else if (keyword == "for")
        ParseFor(chart);
    else if (keyword == "try")
        ParseTry(chart);
    else if (keyword == "while")
        ParseWhile(chart);
    else if (keyword == "case")
        ParseCase(chart);
    else if (keyword == "begin")
        ParseCompoundStatement(chart);
    else if (keyword == "repeat")
        ParseRepeat(chart);
    else
        ParseIf(chart);
    if (Opt.NLAfterEachCodeBlock) {
        const bool openIf = State.OpenIf;
        SkipSeparators();
        State.OpenIf = openIf;
        const bool keptBlankLine = Opt.Keep_EmptyLines != 0 && S.CountBlankLines() > 1;
        const bool elseFollows = Opt.Format_Style == fs_modula2 && PeekIs("else");
        if (!PeekIn(kBlockEnds) && !AtEnd() && !keptBlankLine && !elseFollows) NewLine();
    }
    --State.Nesting;
}

// Text that may hold a comment, whose layout a shift could change.
static bool HoldsCommentMarks(std::string_view text) {
    return text.find_first_of("{}") != std::string_view::npos ||
           text.find("(*") != std::string_view::npos || text.find("//") != std::string_view::npos;
}

// --- Compound statements --------------------------------------------------------

void TStatementGrammar::ParseCompoundStatement(TChartBlockId chart) {
    const int plainStatementIndent = State.PlainIndent;
    const int elseIfIndent = std::exchange(State.ElseIfIndent, -1);
    const int withIndent = std::exchange(State.WithIndent, -1);
    State.PlainIndent = -1;
    const std::vector<std::size_t> commentStarts = WriteCommentsBeforeBegin();
    const bool beginStartsLine = W.LineIsBlank() || W.Column == 0;
    const std::size_t beforeBegin = OutputPosition();
    const std::size_t lineStart = beforeBegin - static_cast<std::size_t>(std::max(W.Column, 0));
    const int conditionals = W.ConditionalCount;
    Keyword("begin");
    IndentStep();
    const bool commentAfterBegin = CommentAhead();
    // Without its pair the statement stands where a plain one would.
    const int stepBack = PeekIs("if") ? elseIfIndent : PeekIs("with") ? withIndent : -1;
    const int plainIndent = stepBack >= 0 ? stepBack : plainStatementIndent;
    // A removed pair's body is laid out again at the plain indentation: its
    // lines wrap where a second run, which sees no pair, wraps them.
    std::optional<TGrammarReplay> replay;
    if (Opt.BeginEnd_Style == be_remove && plainIndent >= 0 && plainIndent < W.IndentColumn)
        replay.emplace(Engine, State);
    NewLine();
    std::size_t bodyStart = OutputPosition() - static_cast<std::size_t>(std::max(W.Column, 0));
    int branch = 0;
    Probes().EmitInstrumentation(Engine, 'i', branch, false);
    int statements = ParseStatementList(chart);
    // What the body's last statement leaves for the statement around it,
    // which a removed pair hands on as it stands.
    const bool openIf = State.OpenIf;
    const bool lastIsIf = State.LastStatementIsIf;
    // The pair goes only where nothing but layout changes: one statement, no
    // conditional directive or comment inside, no "else" after it that an
    // inner "if" would take over (nor a conditional region right after it,
    // which may hold one in another configuration), and the comments before
    // it free to move with the statement.
    const bool removable = Opt.BeginEnd_Style == be_remove && plainIndent >= 0 && statements == 1 &&
                           W.ConditionalCount == conditionals &&
                           (Acting(tia_nothing) || Acting(tia_deinstrument)) &&
                           !commentAfterBegin && !CommentAhead() && PeekIs("end") &&
                           !((openIf || lastIsIf) &&
                             (PeekAt(2) == "else" || ConditionalFollowsEnd(S.TextAfterToken()))) &&
                           MayRewriteFrom(commentStarts);
    const int pairIndent = W.IndentColumn;
    if (removable && replay && replay->Possible() &&
        !HoldsCommentMarks(W.Output->Since(bodyStart))) {
        replay->Rewind();
        W.IndentColumn = plainIndent;
        NewLine();
        bodyStart = OutputPosition() - static_cast<std::size_t>(std::max(W.Column, 0));
        statements = ParseStatementList(chart);
        replay->Finish();
    }
    const bool removed =
        removable && RemoveBegin(beginStartsLine ? lineStart : beforeBegin, bodyStart,
                                 !beginStartsLine, plainIndent, commentStarts);
    W.IndentColumn = pairIndent;
    if (removed) {
        // The ";" that ended the body stood before the end and goes with it,
        // whatever the option on empty statements says: without the pair it
        // would stand before what follows, where the language often takes
        // none (a second ";" after a case label's statement, an else).
        DropTrailingSeparators(lineStart);
        const std::size_t beforeEnd = OutputPosition();
        Keyword("end");
        W.TakeBackCode(beforeEnd);
        UnindentStep();
        State.OpenIf = openIf;
        State.LastStatementIsIf = lastIsIf;
        State.PairRemoved = true;
        return;
    }
    State.PairRemoved = false;
    Probes().EmitInstrumentation(Engine, 'e', branch, false);
    if (!W.LineIsBlank()) NewLine();
    ParseBlockEnd();
    State.OpenIf = false;
    State.LastStatementIsIf = false;
}

void TStatementGrammar::DropTrailingSeparators(std::size_t from) {
    const std::string_view text = W.Output->Since(from);
    std::size_t first = text.find_last_not_of(' ');
    if (first == std::string_view::npos || text[first] != ';') return;
    // A run of them (empty statements kept) goes whole.
    while (first > 0 && (text[first - 1] == ';' || text[first - 1] == ' '))
        --first;
    while (text[first] == ' ')
        ++first;
    W.TakeBackCode(from + first, " ");
}

// Where the line that holds `position` of `text` begins.
static std::size_t LineStartOf(std::string_view text, std::size_t position) {
    const std::size_t lineBreak =
        position == 0 ? std::string_view::npos : text.rfind('\n', position - 1);
    return lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
}

std::vector<std::size_t> TStatementGrammar::WriteCommentsBeforeBegin() {
    std::vector<std::size_t> starts;
    const std::size_t indent = static_cast<std::size_t>(std::max(W.IndentColumn, 0));
    for (W.LastCommentStart = std::string::npos; W.PlaceNextComment();
         W.LastCommentStart = std::string::npos) {
        // A comment placed by a rule of its own (a directive in column 1) or
        // written as it stands (formatting switched off) stays where it is.
        const std::string_view written = W.Output ? W.Output->Text() : std::string_view();
        const std::size_t start = W.LastCommentStart;
        if (start > written.size() || S.FormattingOff) continue;
        const std::size_t lineStart = LineStartOf(written, start);
        if (start - lineStart == indent &&
            written.substr(lineStart, indent).find_first_not_of(' ') == std::string_view::npos)
            starts.push_back(start);
    }
    return starts;
}

bool TStatementGrammar::MayRewriteFrom(const std::vector<std::size_t>& commentStarts) const {
    return commentStarts.empty() || !W.Output ||
           LineStartOf(W.Output->Text(), commentStarts.front()) >= W.Output->Protected();
}

// The blanks that begin the first line of `text` that holds more than blanks.
static std::size_t FirstLineIndent(std::string_view text) {
    const std::size_t code = text.find_first_not_of(" \r\n");
    return code == std::string_view::npos ? 0 : code - LineStartOf(text, code);
}

bool TStatementGrammar::RemoveBegin(std::size_t cutFrom, std::size_t bodyStart, bool joinFirstLine,
                                    int plainIndent,
                                    const std::vector<std::size_t>& commentStarts) {
    const int delta = W.IndentColumn - plainIndent;
    if (delta < 0 || !W.Output) return false;
    const std::string body(W.Output->Since(bodyStart));
    if (HoldsCommentMarks(body)) return false;
    std::string moved;
    // Blank lines before the statement (an empty one after the begin leaves
    // one) would stand after the then or do, where a second run drops them.
    const std::size_t firstCode = body.find_first_not_of(" \r\n");
    const std::size_t lastBreak = body.rfind('\n', firstCode);
    std::size_t at =
        firstCode == std::string::npos || lastBreak == std::string::npos ? 0 : lastBreak + 1;
    for (bool first = true;; first = false) {
        const std::size_t end = body.find("\r\n", at);
        const std::string line = body.substr(at, end == std::string::npos ? end : end - at);
        const std::size_t blanks = std::min(line.find_first_not_of(' '), line.size());
        std::size_t drop = first && joinFirstLine ? blanks : static_cast<std::size_t>(delta);
        if (blanks < drop) {
            if (blanks < line.size()) return false;
            drop = blanks;
        }
        moved += line.substr(drop);
        if (end == std::string::npos) break;
        moved += "\r\n";
        at = end + 2;
    }
    if (joinFirstLine || commentStarts.empty()) return W.TakeBackCode(cutFrom, moved);
    // A second run reads these comments before a plain statement and puts
    // them in its column.
    const std::string_view written = W.Output->Text();
    const std::size_t firstLine = LineStartOf(written, commentStarts.front());
    const std::string target(FirstLineIndent(moved), ' ');
    std::string comments;
    std::size_t copied = firstLine;
    for (const std::size_t start : commentStarts) {
        comments.append(written.substr(copied, LineStartOf(written, start) - copied))
            .append(target);
        copied = start;
    }
    comments.append(written.substr(copied, cutFrom - copied));
    return W.TakeBackCode(firstLine, comments + moved);
}

void TStatementGrammar::ParseBlockEnd() {
    WriteLeadingComments();
    ReduceBlankLine();
    Keyword("end");
    UnindentStep();
}

void TStatementGrammar::EndDeclaration() {
    if (PeekIs(";")) ExpectSemicolon();
    if (!PeekIs("end")) EndLine();
}

// --- Bodies of then, else and do --------------------------------------------------

void TStatementGrammar::ParseSubStatement(const std::string& text, TChartBlockId chart,
                                          bool elsePart) {
    const TFormatStyle style = Opt.Format_Style;
    const bool sameLineStyle = style == fs_c || style == fs_modula2;
    // A marked statement gets its probes inside a pair of its own, so that
    // the then, else or do still governs the whole of it.
    const bool marked = MarkerAhead();
    if (PeekIs("begin") && !marked) {
        // An if that stands alone in an else part (IndentElsIf off) and a
        // with (IndentWith off) start in the column of the else or then.
        State.ElseIfIndent = elsePart && !Opt.IndentElsIf ? W.IndentColumn : -1;
        State.WithIndent = !Opt.IndentWith && !sameLineStyle ? W.IndentColumn : -1;
        if (style == fs_np) IndentStep();
        if (!sameLineStyle && style != fs_zelbo) NewLine();
        State.PlainIndent = sameLineStyle ? W.IndentColumn : W.IndentColumn + Opt.IndentSize;
        if (style == fs_np) State.PlainIndent = W.IndentColumn;
        ParseStatement(chart);
        State.PlainIndent = -1;
        if (style == fs_np) UnindentStep();
        // A statement that lost its begin and end is a plain one now: what
        // follows it reads as after a plain statement, as in the next run.
        if (!std::exchange(State.PairRemoved, false)) State.PendingEndComment = text;
        return;
    }
    const bool wanted =
        marked || (!Scrambling() && (Opt.BeginEnd_Style == be_add ||
                                     (Acting(tia_instrument) && Opt.InstrumentType == 0)));
    // A pair that some configuration would see cut in two is left out.
    const TStatementExtent extent = wanted ? ExtentAhead() : TStatementExtent{};
    if (marked || (wanted && extent.Enclosable)) {
        if (!sameLineStyle && style != fs_zelbo) NewLine();
        ParseWrapped(chart, extent);
        return;
    }
    const bool elseIf = elsePart && PeekIs("if") && !Opt.IndentElsIf;
    const bool step = !sameLineStyle && !elseIf;
    if (step) IndentStep();
    if (!sameLineStyle) NewLine();
    if (!PeekIn(kEmptyStatementEnds) && !AtEnd())
        ParseStatement(chart);
    else
        State.OpenIf = false;
    if (step) UnindentStep();
}

TStatementExtent TStatementGrammar::ExtentAhead() const {
    return FindStatementExtent(S.TextAfterToken());
}

void TStatementGrammar::ParseWrapped(TChartBlockId chart, const TStatementExtent& extent) {
    // The pair encloses the conditional directives around the statement
    // (begin before the ones that open a region, end after the last one
    // before the statement's end in any configuration), so that it never
    // straddles a conditional region.
    const int depth = S.Symbols.Depth();
    const int level = S.Level();
    const std::size_t directivesEnd =
        extent.Enclosable ? S.Position() + extent.LastDirectiveEnd : 0;
    const int pairStart = W.OutputLine;
    W.EmitWord("begin");
    // The statement follows a begin now, as it will when the output is read
    // again (a with right after then, else or do is laid out differently).
    W.LastKeyword = "begin";
    IndentStep();
    NewLine();
    int branch = 0;
    int probeLines = W.OutputLine;
    Probes().EmitInstrumentation(Engine, 'i', branch, false);
    probeLines = W.OutputLine - probeLines;
    while (S.PeekIsConditional() && W.PlaceNextComment()) {
    }
    const int statementStart = W.OutputLine;
    if (!PeekIn(kEmptyStatementEnds) && !AtEnd()) {
        State.StatementWrapped = true;
        ParseStatement(chart);
    }
    // The ";" after the statement follows the inserted end.
    FlushEndComment(false);
    const auto directiveAhead = [&] {
        return (S.Level() == level && S.Position() < directivesEnd) ||
               (S.Symbols.Depth() > depth && S.PeekIsConditional());
    };
    // They stand on lines of their own, as before a written end.
    if (directiveAhead() && !W.LineIsBlank()) NewLine();
    while (directiveAhead() && W.PlaceNextComment()) {
    }
    const int exitStart = W.OutputLine;
    // The statement and the directives placed after it are the user's lines.
    const int statementLines = exitStart - statementStart;
    Probes().EmitInstrumentation(Engine, 'e', branch, false);
    probeLines += W.OutputLine - exitStart;
    // The end as ParseBlockEnd writes it when the next run reads the pair
    // (the step back sets the wrap column as it does there).
    if (!W.LineIsBlank()) NewLine();
    ReduceBlankLine();
    UnindentStep();
    W.EmitWord("end");
    // A pair the user's layout asks for is the user's code; one that only
    // instrumenting asks for is not.
    if (Acting(tia_instrument) && Opt.BeginEnd_Style != be_add)
        State.InsertedPairLines += (W.OutputLine - pairStart) - statementLines - probeLines;
    State.OpenIf = false;
    State.LastStatementIsIf = false;
}

// --- if, while, for, with, repeat -----------------------------------------------

std::string TStatementGrammar::ParseCondition(const std::string& keyword, const std::string& ending,
                                              TChartBlockId chart, TChartBlockKind kind,
                                              TChartBlockId& block) {
    Keyword(keyword);
    ++State.Complexity;
    State.ConditionLayout = Opt.OneConditionPerLine;
    const std::size_t start = OutputPosition();
    G.Expressions.ParseExpression();
    State.ConditionLayout = false;
    const std::string condition = CodeOnly(TextSince(start));
    Keyword(ending);
    block = chart == kNoChartBlock ? kNoChartBlock : Charts().AddBlock(chart, kind);
    if (block != kNoChartBlock) Charts().SetText(block, condition);
    return condition;
}

void TStatementGrammar::ParseIf(TChartBlockId chart) {
    TChartBlockId block = kNoChartBlock;
    const std::string condition =
        ParseCondition("if", "then", chart, TChartBlockKind::IfThen, block);
    const TChartBlockId thenPart =
        block == kNoChartBlock ? kNoChartBlock : Charts().AddPart(block, TChartPart::Then, {});
    ParseSubStatement(condition, thenPart, false);
    if (PeekIs("else")) FlushEndComment();
    if (!PeekIs("else")) {
        State.OpenIf = true;
        State.LastStatementIsIf = true;
        return;
    }
    if (Opt.Format_Style != fs_modula2 && !W.LineIsBlank()) NewLine();
    Keyword("else");
    const TChartBlockId elsePart =
        block == kNoChartBlock ? kNoChartBlock : Charts().AddPart(block, TChartPart::Else, {});
    ParseSubStatement("not (" + condition + ")", elsePart, true);
    State.LastStatementIsIf = true;
}

void TStatementGrammar::ParseWhile(TChartBlockId chart) {
    TChartBlockId block = kNoChartBlock;
    const std::string condition =
        ParseCondition("while", "do", chart, TChartBlockKind::While, block);
    ParseSubStatement(
        condition,
        block == kNoChartBlock ? kNoChartBlock : Charts().AddPart(block, TChartPart::Body, {}),
        false);
    State.LastStatementIsIf = false;
}

void TStatementGrammar::ParseFor(TChartBlockId chart) {
    Keyword("for");
    std::string saved;
    bool wasCapturing = false;
    if (chart != kNoChartBlock) StartCapture(saved, wasCapturing);
    ++State.Complexity;
    if (Acting(tia_checkscope)) Symbols().MarkUsed(Peek());
    const std::string variable = G.Expressions.ParseQualifiedIdent();
    if (PeekIs("in")) {
        // for ... in: the loop runs over the elements of a collection.
        Keyword("in");
    } else {
        G.Expressions.ReadAssignment();
        G.Expressions.ParseExpression();
        if (PeekIn(" to downto ")) {
            Keyword();
        } else {
            W.ReportError("!\"to\" or \"downto\" expected!");
        }
    }
    G.Expressions.ParseExpression();
    Keyword("do");
    TChartBlockId body = kNoChartBlock;
    if (chart != kNoChartBlock) {
        const std::string header = EndCapture(saved, wasCapturing);
        const TChartBlockId block = Charts().AddBlock(chart, TChartBlockKind::For);
        if (block != kNoChartBlock) {
            Charts().SetText(block, header);
            body = Charts().AddPart(block, TChartPart::Body, {});
        }
    }
    ParseSubStatement("for " + variable, body, false);
    State.LastStatementIsIf = false;
}

void TStatementGrammar::ParseWith(TChartBlockId chart) {
    const TFormatStyle style = Opt.Format_Style;
    // Only a with read right after then, else or do steps back: the last
    // keyword stays "do" over the plain statements that follow a with body.
    const bool shift = !Opt.IndentWith && style != fs_c && style != fs_modula2 &&
                       IsWordIn(W.LastKeyword, " then else do ") &&
                       W.CurrentTokenLower == W.LastKeyword && W.LineIsBlank();
    if (shift) {
        ReduceBlankLine();
        UnindentStep();
    }
    Keyword("with");
    const std::size_t start = OutputPosition();
    int scopes = 0;
    for (;;) {
        if (!Symbols().OpenMemberScope(Peek()).empty()) ++scopes;
        G.Expressions.ParseExpression();
        if (!PeekIs(",")) break;
        ReadSeparator();
    }
    const std::string objects = CodeOnly(TextSince(start));
    Keyword("do");
    const TChartBlockId block =
        chart == kNoChartBlock ? kNoChartBlock : Charts().AddBlock(chart, TChartBlockKind::With);
    if (block != kNoChartBlock) Charts().SetText(block, objects);
    ParseSubStatement(
        "with " + objects,
        block == kNoChartBlock ? kNoChartBlock : Charts().AddPart(block, TChartPart::Body, {}),
        false);
    for (; scopes > 0; --scopes)
        Symbols().CloseScope(false);
    if (shift) IndentStep();
    State.LastStatementIsIf = false;
}

void TStatementGrammar::ParseRepeat(TChartBlockId chart) {
    Keyword("repeat");
    ++State.Complexity;
    IndentStep();
    NewLine();
    const TChartBlockId block =
        chart == kNoChartBlock ? kNoChartBlock : Charts().AddBlock(chart, TChartBlockKind::Repeat);
    const TChartBlockId body =
        block == kNoChartBlock ? kNoChartBlock : Charts().AddPart(block, TChartPart::Body, {});
    for (bool first = true;; first = false) {
        SkipSeparators();
        if (AtEnd() || PeekIs("until")) break;
        if (!first) ExpectSeparatorRead();
        ParseStatement(body);
        FlushEndComment();
    }
    if (!W.LineIsBlank()) NewLine();
    UnindentStep();
    ReduceBlankLine();
    Keyword("until");
    std::string saved;
    bool wasCapturing = false;
    StartCapture(saved, wasCapturing);
    State.ConditionLayout = Opt.OneConditionPerLine;
    G.Expressions.ParseExpression();
    State.ConditionLayout = false;
    const std::string condition = EndCapture(saved, wasCapturing);
    if (block != kNoChartBlock) Charts().SetText(block, condition);
    State.OpenIf = false;
    State.LastStatementIsIf = false;
}

// --- case --------------------------------------------------------------------------

void TStatementGrammar::ParseCase(TChartBlockId chart) {
    Keyword("case");
    const std::size_t start = OutputPosition();
    G.Expressions.ParseExpression();
    const std::string selector = CodeOnly(TextSince(start));
    Keyword("of");
    const TChartBlockId block =
        chart == kNoChartBlock ? kNoChartBlock : Charts().AddBlock(chart, TChartBlockKind::Case);
    if (block != kNoChartBlock) Charts().SetText(block, selector);
    if (Opt.IndentEachSwitch) IndentStep();
    NewLine();
    std::vector<int> widths;
    if (!Opt.RightAlignCases) {
        ParseCaseBranches(block, {}, widths);
    } else {
        TGrammarReplay replay(Engine, State);
        ParseCaseBranches(block, {}, widths);
        if (!widths.empty() && replay.Possible()) {
            replay.Rewind();
            std::vector<int> again;
            ParseCaseBranches(kNoChartBlock, widths, again);
            replay.Finish();
        }
    }
    ParseCaseElse(block);
    while (PeekIs(";"))
        ExpectSemicolon();
    Keyword("end");
    State.PendingEndComment = "case " + selector;
    State.OpenIf = false;
    State.LastStatementIsIf = false;
}

void TStatementGrammar::ParseCaseBranches(TChartBlockId chart, const std::vector<int>& pad,
                                          std::vector<int>& widths) {
    const int maxWidth = pad.empty() ? 0 : *std::max_element(pad.begin(), pad.end());
    while (!AtEnd() && !PeekIn(" else end ")) {
        const std::size_t index = widths.size();
        const int padding = index < pad.size() ? maxWidth - pad[index] : 0;
        widths.push_back(ParseCaseBranch(chart, padding, pad.empty() ? 0 : maxWidth));
    }
}

int TStatementGrammar::ParseCaseBranch(TChartBlockId chart, int pad, int maxWidth) {
    if (pad > 0) W.ReplaceSince(OutputPosition(), std::string(static_cast<std::size_t>(pad), ' '));
    std::string saved;
    bool wasCapturing = false;
    StartCapture(saved, wasCapturing);
    const int labelStart = W.Column;
    ParseCaseLabels();
    const int width = W.Column - labelStart;
    const std::string label = EndCapture(saved, wasCapturing);
    const TChartBlockId branch =
        chart == kNoChartBlock ? kNoChartBlock : Charts().AddPart(chart, TChartPart::Case, label);
    ++State.Complexity;

    W.IndentColumn += maxWidth;
    const bool marked = MarkerAhead();
    const bool compound = PeekIs("begin") && !marked;
    const bool empty = PeekIn(" ; else end ") || AtEnd();
    // An inserted pair is laid out as a written one would be, so that the
    // next run, which finds it written, changes nothing.
    const bool wanted = !empty && !compound &&
                        (marked || Opt.BeginEnd_Style == be_add ||
                         (Acting(tia_instrument) && Opt.InstrumentType == 0));
    const TStatementExtent extent = wanted ? ExtentAhead() : TStatementExtent{};
    const bool insert = wanted && (marked || extent.Enclosable);
    const bool sameLine = Opt.Format_Style == fs_c || Opt.Format_Style == fs_modula2;
    bool stepped = false;
    if (!Opt.RightAlignCases && (compound || insert)) {
        IndentStep();
        stepped = true;
        if (!sameLine) NewLine();
    } else if (Opt.NLAfterEachSwitch && Opt.BeginEnd_Style != be_add) {
        IndentStep();
        stepped = true;
        NewLine();
    }
    if (insert) {
        ParseWrapped(branch, extent);
    } else if (!empty) {
        if (compound && stepped && !Opt.RightAlignCases && Opt.NLAfterEachSwitch && !sameLine)
            State.PlainIndent = W.IndentColumn;
        ParseStatement(branch);
        State.PlainIndent = -1;
    }
    if (stepped) UnindentStep();
    W.IndentColumn -= maxWidth;
    FlushEndComment();
    while (PeekIs(";"))
        ExpectSemicolon();
    if (!W.LineIsBlank()) NewLine();
    return width;
}

void TStatementGrammar::ParseCaseLabels() {
    const TScopedValue<bool> constant(State.InCode, false);
    const int labelStart = W.Column;
    for (;;) {
        G.Expressions.ParseExpression();
        if (PeekIs("..")) {
            ReadJoined();
            G.Expressions.ParseExpression();
        }
        if (PeekIs(",")) {
            ReadSeparator();
            NewLineAt(labelStart);
            continue;
        }
        if (!PeekIs(":")) W.ReportError("!Either , .. or : expected in case-statement.");
        break;
    }
    JoinNext();
    Token(":");
}

void TStatementGrammar::ParseCaseElse(TChartBlockId chart) {
    if (!PeekIs("else")) {
        if (Opt.IndentEachSwitch) {
            UnindentStep();
            ReduceBlankLine();
        }
        return;
    }
    const TChartBlockId part =
        chart == kNoChartBlock ? kNoChartBlock : Charts().AddPart(chart, TChartPart::Case, "else");
    if (Opt.IndentEachSwitch) {
        UnindentStep();
        ReduceBlankLine();
    }
    if (Opt.Format_Style == fs_max) W.Indent();
    Keyword("else");
    const bool stepped = !PeekIs("begin") && Opt.NLAfterEachSwitch;
    if (stepped) {
        IndentStep();
        NewLine();
    }
    ++State.Complexity;
    ParseStatementList(part);
    while (PeekIs(";"))
        ExpectSemicolon();
    if (stepped) UnindentStep();
    // A comment after the last statement may have ended the line already.
    W.StartLine();
}

// --- try --------------------------------------------------------------------------

void TStatementGrammar::ParseTry(TChartBlockId chart) {
    Keyword("try");
    IndentStep();
    NewLine();
    const TChartBlockId block =
        chart == kNoChartBlock ? kNoChartBlock : Charts().AddBlock(chart, TChartBlockKind::Try);
    const auto part = [&](TChartPart which) {
        return block == kNoChartBlock ? kNoChartBlock : Charts().AddPart(block, which, {});
    };
    ParseStatementList(part(TChartPart::TryPart));
    if (PeekIs("except")) {
        if (block != kNoChartBlock) Charts().SetHandlerKeyword(block, "except");
        ParseExceptPart(part(TChartPart::HandlerPart));
    } else if (PeekIs("finally")) {
        if (block != kNoChartBlock) Charts().SetHandlerKeyword(block, "finally");
        UnindentStep();
        W.StartLine();
        Keyword("finally");
        IndentStep();
        NewLine();
        ParseStatementList(part(TChartPart::HandlerPart));
    } else {
        W.ReportError("!\"except\" or \"finally\" expected.");
    }
    // The end comment of the last statement may have ended the line already.
    W.StartLine();
    if (Opt.Format_Style == fs_max) W.Indent();
    ParseBlockEnd();
    State.PendingEndComment = "try";
    State.OpenIf = false;
    State.LastStatementIsIf = false;
}

void TStatementGrammar::ParseExceptPart(TChartBlockId chart) {
    UnindentStep();
    W.StartLine();
    Keyword("except");
    IndentStep();
    NewLine();
    if (!PeekIs("on")) {
        ParseStatementList(chart);
        return;
    }
    while (PeekIs("on"))
        ParseExceptionHandler(chart);
    if (!PeekIs("else")) return;
    if (!W.LineIsBlank()) NewLine();
    Keyword("else");
    IndentStep();
    NewLine();
    ParseStatementList(chart);
    UnindentStep();
}

void TStatementGrammar::ParseExceptionHandler(TChartBlockId chart) {
    Keyword("on");
    if (PeekAt(2) == ":") {
        Identifier();
        ReadSeparator();
    }
    G.Expressions.ParseQualifiedIdent();
    Keyword("do");
    const bool stepped = Opt.Format_Style != fs_modula2;
    if (stepped) {
        IndentStep();
        NewLine();
    }
    if (MarkerAhead())
        ParseWrapped(chart, ExtentAhead());
    else if (!PeekIn(kEmptyStatementEnds) && !AtEnd())
        ParseStatement(chart);
    if (stepped) UnindentStep();
    FlushEndComment();
    EndDeclaration();
}

// --- Simple statements ------------------------------------------------------------

void TStatementGrammar::AddLabelBlock(TChartBlockId chart, const std::string& label) {
    if (chart == kNoChartBlock || label.empty()) return;
    const TChartBlockId block = Charts().AddBlock(chart, TChartBlockKind::Plain);
    if (block != kNoChartBlock) Charts().SetText(block, label);
}

void TStatementGrammar::ParseSimpleStatement(TChartBlockId chart, const std::string& label) {
    State.LastStatementIsIf = false;
    // The end probe of instrumented code is no statement of the user's.
    const bool block = chart != kNoChartBlock && !Peek().starts_with("__e_");
    std::string saved;
    bool wasCapturing = false;
    if (block) StartCapture(saved, wasCapturing);
    const TChartBlockId plain =
        block ? Charts().AddBlock(chart, TChartBlockKind::Plain) : kNoChartBlock;
    if (PeekIs("goto")) {
        Keyword();
        Token();
    } else if (PeekIs("raise")) {
        Keyword();
        if (!PeekIn(kEmptyStatementEnds) && !AtEnd()) G.Expressions.ParseExpression();
        if (PeekIs("at")) {
            Keyword();
            G.Expressions.ParseExpression();
        }
    } else {
        G.Expressions.ParseDesignator();
        if (PeekIs(":=")) {
            const std::string target = W.LastIdentifier;
            G.Expressions.ReadAssignment();
            W.WrapColumn = W.Column;
            G.Expressions.ParseLastStringValue();
            if (Acting(tia_dbreport)) {
                if (target == "tablename") TableScanner().AddTableUsage(State.LastStringValue);
                TableScanner().ScanSqlText(State.LastStringValue);
            }
        }
    }
    if (block) {
        const std::string text = EndCapture(saved, wasCapturing);
        if (plain != kNoChartBlock)
            Charts().SetText(plain, label.empty() ? text : label + " " + text);
    }
    AddStatementEndPatternToken();
}

// --- Assembler --------------------------------------------------------------------

bool TStatementGrammar::BlankFollowsToken() const {
    const std::string_view after = S.TextAfterToken();
    return after.empty() || IsWhiteSpace(after.front());
}

void TStatementGrammar::ParseAsmBody() {
    const bool scramble = W.Scramble;
    W.Scramble = false;
    // An assembler line is one instruction: a wrap would cut it in two.
    const TScopedValue<bool> noWrap(W.WrapAllowed, false);
    std::string next;
    // A directive's line ends with the directive (or the code it leaves out,
    // which no line break may be taken from).
    bool directiveLine = false;
    for (;;) {
        S.PeekEnabledToken(next);
        if (next.empty() || next == "end" || S.EndOfInput) break;
        const std::size_t position = S.Position();
        const int level = S.Level();
        directiveLine = IsConditionalDirective(next);
        if (directiveLine) {
            // It stands where every directive stands, and the code it leaves
            // out (assembler or not) is copied as written.
            W.PlaceNextComment();
        } else {
            AsmLine();
        }
        // A line that read nothing ("else" where no instruction may stand)
        // still moves on by one token.
        if (S.Position() == position && S.Level() == level) W.NextTokenRaw();
    }
    if (!directiveLine || !W.LineIsBlank()) NewLine();
    W.Scramble = scramble;
}

// One assembler line: an optional label, the instruction at the line's
// indentation and its operands from the operand column on. Operand tokens are
// joined, except two words apart in the source (a size and "ptr", "shl" and
// "shr"), which keep their blank; words that touch in the source (the parts
// of "0FFh" or "1.5e3") stay together. A "." that begins the line is joined
// to the word after it: an AT&T directive (".byte") or local label (".Lx:").
void TStatementGrammar::AsmLine() {
    std::string next;
    S.PeekEnabledToken(next);
    bool opcodeRead = false;
    if (next == ".") {
        W.NextTokenRaw();
        S.PeekEnabledToken(next);
        const bool word = !next.empty() && IsWordStart(next.front());
        if (word) {
            DropBlank();
            W.NextTokenRaw();
            S.PeekEnabledToken(next);
        }
        const bool label = word && next == ":";
        if (label && AsmLabelEnds()) return;
        opcodeRead = !label;
    } else if (next == "@") {
        W.NextTokenRaw();
        while (W.CurrentToken == "@" || W.CurrentToken == "@@") {
            DropBlank();
            W.NextTokenRaw();
        }
        if (AsmLabelEnds()) return;
    }
    AsmInstruction(opcodeRead);
}

// The label just read takes a ":" that follows; with labels on lines of
// their own, or at the end of its source line, it ends the output line (true).
bool TStatementGrammar::AsmLabelEnds() {
    std::string next;
    S.PeekEnabledToken(next);
    if (next == ":") {
        DropBlank();
        W.NextTokenRaw();
    }
    if (!Opt.Label_in_separate_line && !S.LineBreakFollows) return false;
    S.PeekEnabledToken(next);
    if (next != "end") {
        DropBlank();
        NewLine();
    }
    return true;
}

// The instruction of an assembler line and its operands; `opcodeRead` when
// its first word is written already.
void TStatementGrammar::AsmInstruction(bool opcodeRead) {
    constexpr int kOperandColumn = 8;
    std::string next;
    bool first = !opcodeRead;
    bool afterOpcode = false;  // the operand column is written: no join
    std::string previous = opcodeRead ? W.CurrentToken : std::string();
    // After the first word the operands start at the operand column.
    const auto toOperandColumn = [&] {
        const int blanks = kOperandColumn - (W.Column - W.IndentColumn);
        if (blanks > 0)
            W.ReplaceSince(OutputPosition(), std::string(static_cast<std::size_t>(blanks), ' '));
        afterOpcode = true;
    };
    if (opcodeRead && !S.LineBreakFollows) toOperandColumn();
    for (bool ended = opcodeRead && S.LineBreakFollows; !ended;) {
        S.PeekEnabledToken(next);
        if (next.empty() || next == "end" || next == "else") return;
        if (next.starts_with(";")) {
            W.NextTokenRaw();
            break;
        }
        if (next.starts_with("{") || next.starts_with("(*") || next.starts_with("//")) {
            // A directive within the line stays in it; the code it leaves
            // out is copied as written.
            W.NextTokenRaw();
            W.CopyCodeLeftOut();
            if (S.LineBreakFollows) break;
            continue;
        }
        if (!first && !afterOpcode &&
            !(IsWordStart(previous.back()) && IsWordStart(next.front()) && BlankFollowsToken()))
            DropBlank();
        afterOpcode = false;
        W.NextTokenRaw();
        previous = W.CurrentToken.empty() ? std::string(" ") : W.CurrentToken;
        ended = S.LineBreakFollows;
        if (first && !ended) toOperandColumn();
        first = false;
    }
    S.PeekEnabledToken(next);
    if (next != "end") {
        DropBlank();
        NewLine();
    }
}
