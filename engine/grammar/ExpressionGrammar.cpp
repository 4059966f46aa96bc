/*
 * Parses Pascal expressions and designators, writing them through W, by precedence level:
 * ParseExpression handles relational operators, ParseSimpleExpression adding ones, ParseTerm
 * multiplying ones, and ParseFactor the operands. An optional value string passes down this chain.
 * It takes a literal's text, a known constant's value or a bracketed name, grows across "+", stops
 * growing after any other adding operator, and is cleared by a relational or multiplying one.
 * Designators resolve qualified names through the symbol tree, opening a member scope for each
 * qualifier. When instrumentation actions are active, designators also report calls to the call
 * graph and collect SQL text for the table scanner, while string literals go to the string
 * extraction, which may rewrite them in the output.
 */
#include "engine/grammar/ExpressionGrammar.h"

#include <cstdio>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/grammar/Instrumentation.h"
#include "engine/grammar/PascalGrammar.h"

namespace {

// The operators of the three binary precedence levels, loosest first: relational (with "in" and
// "is"), adding (with "or" and "xor") and multiplying (with "and", "div", "mod", the shifts and
// "as").
const TGrammarWordSet kRelationalOperators{" = < <= > >= <> in is "};
const TGrammarWordSet kAddingOperators{" + - or xor "};
const TGrammarWordSet kMultiplyingOperators{" * / and div mod shl shr as "};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsStringStart(const std::string& token) {
    return !token.empty() && (token[0] == '\'' || token[0] == '#');
}

// The first token of a number literal: decimal digits, a "$" hexadecimal or
// "&" octal number, or the "%" of a binary one (the scanner reads its digits
// as a token of their own).
bool IsNumberStart(std::string_view token) {
    // "$FF" and "12" start numbers, and so does "&17", but not an "&" alone or before a non-digit;
    // "%" counts only as a whole token.
    if (token.empty()) return false;
    if (IsDigit(token[0]) || token[0] == '$') return true;
    if (token[0] == '&') return token.size() > 1 && IsDigit(token[1]);
    return token == "%";
}

}  // namespace

// --- Names -----------------------------------------------------------------

void TExpressionGrammar::ReportInvalidIdentifier() {
    const std::string& name = W.CurrentToken;
    if (name.empty()) {
        W.ReportError("!Identifier expected");
        return;
    }
    // A first byte outside 32..127 is shown in hex, as in "$E9", since it may not print. The
    // checks run in order and report only the first that fails; a name that passes all three
    // reports nothing.
    const unsigned char first = static_cast<unsigned char>(name[0]);
    if (first < 32 || first > 127) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", first);
        W.ReportError("!\"" + name + "\" (hex $" + hex + ") is not a valid identifier.");
    } else if (!IsLetter(name[0])) {
        W.ReportError("!\"" + name + "\" is not a valid identifier.");
    } else if (IsWordIn(W.CurrentTokenLower, kIllegalIdentifiers)) {
        W.ReportError("!Illegal Identifier: " + name);
    }
}

std::string TExpressionGrammar::ParseQualifiedIdent() {
    KeepQualifiedNameTogether();
    std::string name;
    AppendQualifiedIdent(name);
    return name;
}

void TExpressionGrammar::KeepQualifiedNameTogether(int first) {
    // A lone name needs no keeping together: with first 1 the method returns unless a "." follows
    // the name.
    if (first == 1 && PeekAt(2) != ".") return;
    // Its tokens as they will be written: identifiers joined by dots.
    std::vector<std::string> tokens{Peek()};
    // With first 2 the two leading tokens, an "@" and the name, come first. The loop then adds
    // ".part" pairs, so "a.b.c" gives {a, ., b, ., c}, and it stops at a part that does not start
    // with a letter.
    if (first == 2) tokens.push_back(PeekAt(2));
    for (int n = first + 1; PeekAt(n) == "."; n += 2) {
        const std::string& part = PeekAt(n + 1);
        if (part.empty() || !IsLetter(part[0])) break;
        tokens.insert(tokens.end(), {".", part});
    }
    W.WrapBefore(tokens);
}

void TExpressionGrammar::AppendQualifiedIdent(std::string& name) {
    // QualifierPrefix is rebuilt for each name. After the recursion it holds the type, plus ".",
    // of the last qualifier the symbol tree could type: for "a.b.c" that is b's type, or a's when
    // b's is unknown.
    State.QualifierPrefix.clear();
    if (PeekIs("inherited")) {
        Keyword();
        // The current routine's own name without its class: "TFoo.Paint" gives "paint", and a name
        // without a dot is taken whole, since find's npos plus one is 0.
        const std::string ownName =
            LowerCase(State.RoutineName.substr(State.RoutineName.find('.') + 1));
        // A bare "inherited" before the end of a statement calls the inherited version of the
        // current routine; the name is then just "inherited", and no identifier follows.
        if (PeekIn(" ; end else except finally initialization finalization ")) {
            State.CallsInherited = true;
            name += "inherited";
            return;
        }
        // "inherited Paint" counts as calling the inherited routine only inside a routine whose
        // own name is Paint.
        if (Peek() == ownName) State.CallsInherited = true;
    }
    Identifier();
    name += W.CurrentToken;
    CheckIdentifier();
    if (!PeekIs(".")) return;
    // The member scope of the name's type stays open while the rest of the name is read, so the
    // next part resolves as a member; it is closed only when a type came back.
    const std::string type = Symbols().OpenMemberScope(W.CurrentTokenLower);
    ReadJoined();
    name += '.';
    AppendQualifiedIdent(name);
    if (!type.empty()) {
        Symbols().CloseScope(false);
        if (State.QualifierPrefix.empty()) State.QualifierPrefix = type + ".";
    }
}

// --- Designators -------------------------------------------------------------

// "(" expression ")" and its qualifiers; a designator in parentheses may hold
// an assignment (`(X := Y)`).
void TExpressionGrammar::ParseParenthesized(bool allowAssignment, std::string* value) {
    // The start position lets the value be taken from the whole text written for the parentheses,
    // such as "(A + B)".
    const std::size_t start = OutputPosition();
    Token();
    JoinNext();
    ParseExpression();
    if (allowAssignment && PeekIs(":=")) {
        ReadAssignment();
        ParseExpression();
    }
    JoinNext();
    Token(")");
    if (value) {
        value->clear();
        KeepValue(*value, TextSince(start));
    }
    // Qualifiers after ")" allow forms like "(Obj as TFoo).Bar".
    ParseQualifiers();
}

void TExpressionGrammar::ParseDesignator(std::string* value) {
    TDepthGuard guard(*this);
    if (PeekIs("(")) return ParseParenthesized(true, value);
    const bool address = PeekIs("@");
    // An address "@Obj.Method" is kept on one line together with its "@".
    KeepQualifiedNameTogether(address ? 2 : 1);
    if (address) {
        Token();
        JoinNext();
    }
    if (Acting(tia_checkscope)) Symbols().MarkUsed(Peek());
    // The name is done with before the qualifiers hold any nested designator,
    // so one buffer serves them all.
    std::string& name = DesignatorName;
    name.clear();
    AppendQualifiedIdent(name);
    // A bare "inherited" has no qualifiers to read.
    if (name == "inherited") return;
    // The value is the constant's value when the last identifier names one the symbol tree knows,
    // else the name in brackets, for example "[Caption]".
    if (value && !Symbols().ConstantValue(W.CurrentTokenLower, *value)) {
        // "[name]", sized at once: this is the value of nearly every designator.
        value->reserve(name.size() + 2);
        value->append("[").append(name).append("]");
    }
    if (Acting(tia_callgraph)) ReportCall();
    if (Acting(tia_dbreport)) {
        // With the database report on, a call of "Clear" empties the collected SQL text, and a
        // call of "Add" makes the next argument list append its string to it.
        if (W.LastIdentifier == "clear") State.SqlText.clear();
        if (W.LastIdentifier == "add") State.SqlAddPending = true;
    }
    // An inserted probe call that the probes remove leaves no value, and its qualifiers are not
    // read here.
    if (IsInsertedCall(Engine.InstrumentAction, name) && Probes().RemovesCall(Engine, name)) {
        if (value) value->clear();
        return;
    }
    ParseQualifiers();
}

void TExpressionGrammar::ReportCall() {
    const std::string identifier = W.LastIdentifier;
    // The callee is the owner type that OwnerTypeOf gives, when there is one, else the qualifier
    // prefix from AppendQualifiedIdent; for "Obj.Show" with Obj of type TFoo either way gives
    // "TFoo.Show".
    std::string callee = State.QualifierPrefix + identifier;
    const std::string owner = Symbols().OwnerTypeOf(identifier);
    if (!owner.empty()) callee = owner + "." + identifier;
    CallGraph().AddCall(Engine.OutFile, State.RoutineName, callee);
}

void TExpressionGrammar::ParseQualifiers() {
    for (;;) {
        // Each branch decides before it reads, which moves Peek().
        const std::string& next = Peek();
        if (next == ".") {
            // A member after "." is joined on and kept together with any further parts.
            ReadJoined();
            KeepQualifiedNameTogether();
            Identifier();
            CheckIdentifier();
        } else if (next == "^") {
            JoinNext();
            Token();
        } else if (next == "[") {
            ParseIndexList();
        } else if (next == "(") {
            ParseArgumentList();
            if (Acting(tia_dbreport)) {
                // A pending Add appends the last string argument to the collected text, so "select
                // *" followed by Add('from T') gives "select * from T", and the whole text is
                // scanned again. Otherwise the last string argument is scanned on its own.
                if (State.SqlAddPending) {
                    State.SqlText = Trim(Trim(State.SqlText) + " " + Trim(State.LastStringValue));
                    State.SqlAddPending = false;
                    TableScanner().ScanSqlText(State.SqlText);
                } else {
                    TableScanner().ScanSqlText(State.LastStringValue);
                }
            }
        } else {
            return;
        }
    }
}

void TExpressionGrammar::ParseIndexList() {
    JoinNext();
    Token("[");
    ParseListUpTo("]", "!Either ] or , expected in index.", false);
}

void TExpressionGrammar::ParseArgumentList() {
    if (!Opt.SpaceBeforeArgumentBracket) JoinNext();
    Token("(");
    ParseListUpTo(")", "!, or ) expected after actual argument.", true);
}

void TExpressionGrammar::ParseListUpTo(std::string_view closing, std::string_view error,
                                       bool arguments) {
    JoinNext();
    // An empty list reads straight to the closing bracket. A missing "," or closing bracket is
    // reported once and the loop stops, leaving Token(closing) to meet what follows.
    while (!PeekIs(closing) && !AtEnd()) {
        if (arguments)
            ParseArgument();
        else
            ParseExpression();
        if (PeekIs(",")) {
            ReadSeparator();
            continue;
        }
        if (!PeekIs(closing)) W.ReportError(error);
        break;
    }
    JoinNext();
    Token(closing);
}

void TExpressionGrammar::ParseLastStringValue() {
    if (!Acting(tia_dbreport)) return ParseExpression();
    // Nested arguments set it too: it is built aside and stored once the
    // whole expression is read.
    std::string value;
    ParseExpression(&value);
    State.LastStringValue = std::move(value);
}

void TExpressionGrammar::ParseArgument() {
    ParseLastStringValue();
    // Up to two ":" parts may follow an argument, as in "Write(X:8:2)", each joined to what it
    // follows.
    for (int width = 0; width < 2 && PeekIs(":"); ++width) {
        ReadJoined();
        ParseExpression();
    }
}

// --- Operators ------------------------------------------------------------------

void TExpressionGrammar::ReadAssignment() {
    if (!Opt.SpaceAroundAssignment) JoinNext();
    Token(":=");
    // When no spaces are wanted, the blank after ":=" is dropped unless a comment follows, which
    // keeps its space.
    if (!Opt.SpaceAroundAssignment && !CommentAhead()) DropBlank();
}

void TExpressionGrammar::ReadOperator(bool comparison) {
    const std::string& op = Peek();  // used before the operator is read
    // Word operators ("div", "and", "in") are written as keywords when CaseForOperators is set.
    // Symbol operators are spaced by the option for their kind, comparisons by
    // SpaceAroundComparison.
    if (IsLetter(op[0])) {
        if (Opt.CaseForOperators)
            Keyword();
        else
            Token();
        return;
    }
    const bool spaced = comparison ? Opt.SpaceAroundComparison : Opt.SpaceAroundOperator;
    if (spaced) {
        Token();
    } else {
        ReadJoined();
    }
}

void TExpressionGrammar::ParseExpression(std::string* value) {
    TDepthGuard guard(*this);
    // ExpressionDepth counts nested expressions; ParseTerm breaks "and" onto its own line only at
    // depth 1, the outermost expression, and not inside parentheses or argument lists.
    ++State.ExpressionDepth;
    ParseSimpleExpression(value);
    while (PeekIn(kRelationalOperators)) {
        ReadOperator(true);
        ParseSimpleExpression();
        // A comparison leaves no single value: "X = 1" clears what the left side kept.
        if (value) value->clear();
    }
    --State.ExpressionDepth;
}

void TExpressionGrammar::ParseSimpleExpression(std::string* value) {
    // Under ConditionLayout an "or" or "xor" and the term after it each start a new line at this
    // start column.
    const int startColumn = W.Column;
    ParseTerm(value);
    // The value grows only while every adding operator is "+": "'a' + 'b'" joins both parts, while
    // in "A - 'b'" the value stays at A's.
    bool joining = value != nullptr;  // the string value still grows with "+"
    while (PeekIn(kAddingOperators)) {
        const std::string& op = Peek();
        const bool plus = op == "+";
        const bool condition = op == "or" || op == "xor";
        // Each "or" and "xor" here, and each "and" in ParseTerm, adds one to State.Complexity.
        if (condition) ++State.Complexity;
        if (condition && State.ConditionLayout) {
            WriteLeadingComments();
            NewLineAt(startColumn);
        }
        if (!plus) joining = false;
        ReadOperator(false);
        if (condition && State.ConditionLayout) NewLineAt(startColumn);
        if (joining) {
            std::string term;
            ParseTerm(&term);
            KeepValue(*value, term);
        } else {
            ParseTerm(nullptr);
        }
    }
}

void TExpressionGrammar::ParseTerm(std::string* value) {
    const int startColumn = W.Column;
    ParseFactor(value);
    while (PeekIn(kMultiplyingOperators)) {
        const bool isAnd = PeekIs("and");
        if (isAnd) ++State.Complexity;
        const bool ownLine = isAnd && State.ConditionLayout && State.ExpressionDepth == 1;
        if (ownLine) {
            WriteLeadingComments();
            NewLineAt(startColumn);
        }
        ReadOperator(false);
        if (ownLine) NewLineAt(startColumn);
        ParseFactor(nullptr);
        // As with comparisons, a multiplication leaves no single value.
        if (value) value->clear();
    }
}

// --- Factors ----------------------------------------------------------------------

// The value of a factor that is an operation or a constant of its own ("not",
// a sign, nil, a set) is empty.
void TExpressionGrammar::ParseFactor(std::string* value) {
    TDepthGuard guard(*this);
    // Each branch decides before it reads the first token, which moves Peek().
    const std::string& next = Peek();
    // An empty token is the end of input; it is still read before the error is reported.
    if (next.empty()) {
        Token();
        W.ReportError("!Unexpected end of input");
        return;
    }
    if (next == "(") return ParseParenthesized(false, value);
    if (next == "not") {
        Keyword();
        ParseFactor(nullptr);
        return;
    }
    // A sign or "@" is joined to the factor it applies to; inside an inline routine "<" and ">"
    // are taken as such prefixes too.
    if (next == "-" || next == "+" || next == "@" ||
        (State.InInlineRoutine && (next == "<" || next == ">"))) {
        if (next == "@") KeepQualifiedNameTogether(2);
        Token();
        JoinNext();
        ParseFactor(nullptr);
        return;
    }
    if (next == "nil") {
        Keyword();
        return;
    }
    if (next == "[") {
        ParseSetConstructor();
        return;
    }
    // A "%" begins a binary number only when its digits follow.
    const bool number = next == "%" ? IsDigit(PeekAt(2)[0]) : IsNumberStart(next);
    // A "^" starts a control character literal such as "^M", read with the strings in
    // ParseLiteral.
    if (IsStringStart(next) || number || next == "^") return ParseLiteral(value);
    ParseDesignator(value);
}

void TExpressionGrammar::ParseLiteral(std::string* value) {
    if (IsNumberStart(Peek())) {
        // A number is read whole by NextNumber, and its text becomes the value.
        W.NextNumber();
        if (value) {
            value->clear();
            KeepValue(*value, W.CurrentToken);
        }
        return;
    }
    // Quoted parts, "#" codes and "^" letters, one word on the output; the
    // string extraction sees the whole run as one literal. Only a parse that
    // extracts literals collects the run: a literal may be as large as its
    // unit, and every copy of it counts.
    const bool extracting = Acting(tia_multilang);
    std::string run;
    // runStart is the output position of the run's first token, where ExtractLiteralRun rewrites
    // it; -1 means no piece has been read yet.
    std::ptrdiff_t runStart = -1;
    while (IsStringStart(Peek()) || PeekIs("^")) {
        // Pieces after the first are joined, so "'a'#13^M" is written as one word.
        if (runStart >= 0) JoinNext();
        if (PeekIs("^")) {
            Token();
            // A "^" piece is two tokens, the caret and its letter; the caret goes into the run
            // here and the letter below.
            if (runStart < 0) runStart = W.LastTokenPos;
            if (extracting) run += W.CurrentToken;
            JoinNext();
            Token();
        } else {
            W.NextToken();
            if (runStart < 0) runStart = W.LastTokenPos;
            // Only quoted and "#" pieces add to the value, unquoted and bounded by kLongestValue.
            if (value) AppendUnquotedString(*value, W.CurrentToken, kLongestValue);
        }
        if (extracting) run += W.CurrentToken;
    }
    if (extracting) ExtractLiteralRun(run, runStart);
}

// The replacement call is no text of the unit's own: it stays out of the
// routine's checksum, as the literal it replaces counted.
void TExpressionGrammar::ExtractLiteralRun(const std::string& run, std::ptrdiff_t runStart) {
    if (run.empty() || runStart < 0) return;
    // The place is a typed constant's value while InTypedConstant is set, else code when in code
    // outside a const section, else a constant.
    const TLiteralPlace place = State.InTypedConstant ? TLiteralPlace::TypedConstant
                                : State.InCode && !State.InConstSection ? TLiteralPlace::Code
                                                                        : TLiteralPlace::Constant;
    std::string replaced = run;
    Strings().ExtractLiteral(replaced, place);
    // When the extraction changes nothing, or the writer cannot go back to the run's start, the
    // literal stays as written.
    if (replaced == run || !W.GoBackTo(static_cast<std::size_t>(runStart))) return;
    const bool checksumOn = std::exchange(W.ChecksumOn, false);
    W.EmitText(replaced);
    W.ChecksumOn = checksumOn;
}

void TExpressionGrammar::ParseSetConstructor() {
    Token("[");
    JoinNext();
    // Elements and ranges, as in "[1, 3..5]"; a missing "," ends the loop, and Token("]") then
    // expects the bracket.
    while (!PeekIs("]") && !AtEnd()) {
        ParseExpression();
        if (PeekIs("..")) {
            ReadJoined();
            ParseExpression();
        }
        if (!PeekIs(",")) break;
        ReadSeparator();
    }
    JoinNext();
    Token("]");
}
