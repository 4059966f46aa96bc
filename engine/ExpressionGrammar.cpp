/*
 * Parses Pascal expressions by recursive descent while writing them through W. ParseExpression
 * loops over comparisons, ParseSimpleExpression over adding operators and ParseTerm over
 * multiplying ones. ParseFactor picks a literal, designator, set, unary operand or parenthesized
 * expression. Parenthesized expressions, sets and index or argument lists recurse into
 * ParseExpression. Shared State fields carry results between rules: QualifierPrefix goes to the
 * call graph, LastStringValue and SqlText go to the SQL scan, and ExpressionDepth governs the line
 * layout of "and".
 */
#include "ExpressionGrammar.h"

#include <cstdio>

#include "PasPPrint.h"
#include "PascalGrammar.h"
#include "Utilities.h"

namespace {

// Words that never name anything: reading one where a name is expected is an
// error, so that a construct the grammar does not know is never accepted.
const TGrammarWordSet kIllegalIdentifiers{
    " var threadvar type const label resourcestring procedure function constructor destructor "
    "property asm begin end and array as case class div do downto else except exports file "
    "finalization finally for goto if implementation in initialization interface is library mod "
    "not of or packed program raise record repeat set shl shr then to try unit until uses while "
    "with xor "};
// Operator levels from loosest to tightest, tested in turn by ParseExpression,
// ParseSimpleExpression and ParseTerm.
const TGrammarWordSet kRelationalOperators{" = < <= > >= <> in is "};
const TGrammarWordSet kAddingOperators{" + - or xor "};
const TGrammarWordSet kMultiplyingOperators{" * / and div mod shl shr as "};

// Only ASCII letters and "_" count. The result decides both whether a name may start with the
// character and whether an operator is a word or a symbol.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsStringStart(const std::string& token) {
    return !token.empty() && (token[0] == '\'' || token[0] == '#');
}

// The token after a number's digits that continues it as an exponent ("e5",
// "E", followed by a sign).
bool IsExponentStart(const std::string& token) {
    // A lone "e" passes, because the exponent's sign then follows as its own token. "e5" passes
    // and "ex" fails.
    if (token.empty() || (token[0] != 'e' && token[0] != 'E')) return false;
    for (std::size_t i = 1; i < token.size(); ++i)
        if (!IsDigit(token[i])) return false;
    return true;
}

}  // namespace

// --- Names -----------------------------------------------------------------

void TExpressionGrammar::CheckIdentifier() {
    // Only the first failing check is reported: first a byte outside 32..127 (0xC3 shows as "hex
    // $C3"), then a start that is not a letter, then a reserved word.
    const std::string& name = W.CurrentToken;
    if (name.empty()) {
        W.ReportError("!Identifier expected");
        return;
    }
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

// QualifierPrefix is cleared at every level of the recursion. After "A.B.C" it holds the type
// opened for "B", or the type opened for "A" when "B" opened none.
std::string TExpressionGrammar::ParseQualifiedIdent() {
    State.QualifierPrefix.clear();
    // With RoutineName "TForm1.Create", ownName is "create"; a name without a dot gives npos+1,
    // which wraps to 0, so the whole name is used. A bare "inherited" before a statement end
    // returns at once, and "inherited X" counts as an inherited call only when X is the own
    // method.
    if (PeekIs("inherited")) {
        Keyword();
        const std::string ownName =
            LowerCase(State.RoutineName.substr(State.RoutineName.find('.') + 1));
        if (PeekIn(" ; end else except finally initialization finalization ")) {
            State.CallsInherited = true;
            return "inherited";
        }
        if (Peek() == ownName) State.CallsInherited = true;
    }
    Identifier();
    const std::string part = W.CurrentToken;
    CheckIdentifier();
    if (!PeekIs(".")) return part;
    // The next part resolves inside the member's type. That scope is closed after the recursion
    // only when a type was found.
    const std::string type = Symbols().OpenMemberScope(W.CurrentTokenLower);
    ReadJoined();
    const std::string rest = ParseQualifiedIdent();
    if (!type.empty()) {
        Symbols().CloseScope(false);
        if (State.QualifierPrefix.empty()) State.QualifierPrefix = type + ".";
    }
    return part + "." + rest;
}

// --- Designators -------------------------------------------------------------

// "(" expression ")" and its qualifiers; a designator in parentheses may hold
// an assignment (`(X := Y)`). Returns the text from "(" to ")".
std::string TExpressionGrammar::ParseParenthesized(bool allowAssignment) {
    // The start is taken before "(" so the text spans "(" to ")". Qualifiers after ")" are parsed
    // but left out, so "(X as TFoo).Name" returns "(X as TFoo)".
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
    const std::string text = TextSince(start);
    ParseQualifiers();
    return text;
}

std::string TExpressionGrammar::ParseDesignator() {
    TDepthGuard guard(*this);
    if (PeekIs("(")) return ParseParenthesized(true);
    if (PeekIs("@")) {
        Token();
        JoinNext();
    }
    if (Acting(tia_checkscope)) Symbols().MarkUsed(Peek());
    const std::string name = ParseQualifiedIdent();
    if (name == "inherited") return {};
    AddPatternToken(name);
    std::string value;
    // The lookup uses the last part read: "Self.Caption" asks about "caption", and when that is no
    // constant the value is "[Self.Caption]".
    if (!Symbols().ConstantValue(W.CurrentTokenLower, value)) {
        // "[name]", sized at once: this is the value of nearly every designator.
        value.reserve(name.size() + 2);
        value.append("[").append(name).append("]");
    }
    if (Acting(tia_callgraph)) ReportCall();
    // "SQL.Clear" empties the collected text. "SQL.Add" marks the argument list that
    // ParseQualifiers reads next, so that its value is appended.
    if (Acting(tia_dbreport)) {
        if (W.LastIdentifier == "clear") State.SqlText.clear();
        if (W.LastIdentifier == "add") State.SqlAddPending = true;
    }
    if (Probes().RemovesCall(Engine, name)) return {};
    ParseQualifiers();
    return value;
}

// The owner type from the symbol tree outranks QualifierPrefix. With prefix "TQuery." and "open"
// the callee is "TQuery.open", unless the tree names another owner.
void TExpressionGrammar::ReportCall() {
    const std::string identifier = W.LastIdentifier;
    std::string callee = State.QualifierPrefix + identifier;
    const std::string owner = Symbols().OwnerTypeOf(identifier);
    if (!owner.empty()) callee = owner + "." + identifier;
    CallGraph().AddCall(Engine.OutFile, State.RoutineName, callee);
}

// Reads a whole chain such as "A.B[1]^.C(x)" and stops at the first token that qualifies nothing.
void TExpressionGrammar::ParseQualifiers() {
    for (;;) {
        const std::string next = Peek();
        if (next == ".") {
            ReadJoined();
            Identifier();
            CheckIdentifier();
        } else if (next == "^") {
            JoinNext();
            Token();
        } else if (next == "[") {
            ParseIndexList();
        } else if (next == "(") {
            ParseArgumentList();
            // SQL.Clear; SQL.Add('select *'); SQL.Add('from t') builds "select * from t", which is
            // rescanned after each Add. Any other call scans the string value of its last argument
            // alone.
            if (Acting(tia_dbreport)) {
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
    AddPatternToken("(");
    ParseListUpTo(")", "!, or ) expected after actual argument.", true);
    AddPatternToken(")");
}

// An empty list or a trailing comma before the closing token ends without error. Any other token
// after an element reports `error` once, and the closing token is still read.
void TExpressionGrammar::ParseListUpTo(const std::string& closing, const std::string& error,
                                       bool arguments) {
    JoinNext();
    while (!PeekIs(closing) && !AtEnd()) {
        if (arguments)
            ParseArgument();
        else
            ParseExpression();
        if (PeekIs(",")) {
            if (arguments) AddPatternToken(",");
            ReadSeparator();
            continue;
        }
        if (!PeekIs(closing)) W.ReportError(error);
        break;
    }
    JoinNext();
    Token(closing);
}

void TExpressionGrammar::ParseArgument() {
    State.LastStringValue = ParseExpression();
    // Write(X:8:2) reads both widths. LastStringValue keeps the value of the expression, not the
    // value of a width.
    for (int width = 0; width < 2 && PeekIs(":"); ++width) {
        ReadJoined();
        ParseExpression();
    }
}

// --- Operators ------------------------------------------------------------------

void TExpressionGrammar::ReadAssignment() {
    if (!Opt.SpaceAroundAssignment) JoinNext();
    Token(":=");
    if (!Opt.SpaceAroundAssignment && !CommentAhead()) DropBlank();
}

void TExpressionGrammar::ReadOperator(bool comparison) {
    const std::string op = Peek();
    AddPatternToken(op);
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

std::string TExpressionGrammar::ParseExpression() {
    TDepthGuard guard(*this);
    ++State.ExpressionDepth;
    std::string value = ParseSimpleExpression();
    while (PeekIn(kRelationalOperators)) {
        ReadOperator(true);
        ParseSimpleExpression();
        // A comparison has no string value, so "A = 'x'" returns empty.
        value.clear();
    }
    --State.ExpressionDepth;
    return value;
}

std::string TExpressionGrammar::ParseSimpleExpression() {
    const int startColumn = W.Column;
    std::string value = ParseTerm();
    // Terms are appended only while every adding operator so far is "+". 'ab' + 'cd' gives "abcd",
    // 'a' + X gives "a[X]", and 'a' + 'b' - 'c' stops at "ab".
    bool joining = true;  // the string value still grows with "+"
    while (PeekIn(kAddingOperators)) {
        const std::string op = Peek();
        const bool condition = op == "or" || op == "xor";
        if (condition) ++State.Complexity;
        // Each "or" or "xor" raises the complexity. With ConditionLayout the operator gets its own
        // line at this expression's start column, at any depth, and pending comments are written
        // first.
        if (condition && State.ConditionLayout) {
            WriteLeadingComments();
            NewLineAt(startColumn);
        }
        if (op != "+") joining = false;
        ReadOperator(false);
        if (condition && State.ConditionLayout) NewLineAt(startColumn);
        const std::string term = ParseTerm();
        if (joining) value += term;
    }
    return value;
}

std::string TExpressionGrammar::ParseTerm() {
    const int startColumn = W.Column;
    std::string value = ParseFactor();
    while (PeekIn(kMultiplyingOperators)) {
        const bool isAnd = PeekIs("and");
        if (isAnd) ++State.Complexity;
        // Unlike "or", "and" breaks lines only in an outermost expression (depth 1). Any
        // multiplying operator clears the value.
        const bool ownLine = isAnd && State.ConditionLayout && State.ExpressionDepth == 1;
        if (ownLine) {
            WriteLeadingComments();
            NewLineAt(startColumn);
        }
        ReadOperator(false);
        if (ownLine) NewLineAt(startColumn);
        ParseFactor();
        value.clear();
    }
    return value;
}

// --- Factors ----------------------------------------------------------------------

std::string TExpressionGrammar::ParseFactor() {
    TDepthGuard guard(*this);
    const std::string next = Peek();
    if (next.empty()) {
        Token();
        W.ReportError("!Unexpected end of input");
        return {};
    }
    if (next == "(") return ParseParenthesized(false);
    if (next == "not") {
        Keyword();
        ParseFactor();
        return {};
    }
    // Unary operators are joined to their operand. Like "not", "nil" and sets, they give no string
    // value, so "-1" has none.
    if (next == "-" || next == "+" || next == "@" ||
        (State.InInlineRoutine && (next == "<" || next == ">"))) {
        Token();
        JoinNext();
        ParseFactor();
        return {};
    }
    if (next == "nil") {
        Keyword();
        return {};
    }
    if (next == "[") {
        ParseSetConstructor();
        return {};
    }
    if (IsStringStart(next) || IsDigit(next[0]) || next[0] == '$' || next == "^")
        return ParseLiteral();
    return ParseDesignator();
}

std::string TExpressionGrammar::ParseLiteral() {
    const std::string first = Peek();
    if (IsDigit(first[0]) || first[0] == '$') {
        Token();
        std::string number = W.CurrentToken;
        if (PeekIs(".") && IsDigit(PeekAt(2)[0])) {
            ReadJoined();
            Token();
            number += "." + W.CurrentToken;
        }
        // A bare "e" takes the sign and digits after it: "1.5" "e" "-" "3" is written as "1.5e-3",
        // while the returned text stays "1.5".
        if (IsDigit(number.back()) && IsExponentStart(Peek())) {
            JoinNext();
            Token();
            if (W.CurrentToken.size() == 1 && PeekIn(" + - ")) {
                ReadJoined();
                Token();
            }
        }
        return number;
    }
    // Quoted parts, "#" codes and "^" letters, one word on the output; the
    // string extraction sees the whole run as one literal.
    std::string value;
    std::string run;
    std::ptrdiff_t runStart = -1;
    // For 'It''s'#13 the parts are joined without blanks. Value gets each part through
    // UnquotedString, while run keeps the raw tokens; a "^" part adds "^" and its letter to run
    // only.
    while (IsStringStart(Peek()) || PeekIs("^")) {
        if (runStart >= 0) JoinNext();
        if (PeekIs("^")) {
            Token();
            if (runStart < 0) runStart = W.LastTokenPos;
            run += W.CurrentToken;
            JoinNext();
            Token();
        } else {
            W.NextToken();
            if (runStart < 0) runStart = W.LastTokenPos;
            value += UnquotedString(W.CurrentToken);
        }
        run += W.CurrentToken;
    }
    ExtractLiteralRun(run, runStart);
    return value;
}

// The replacement call is no text of the unit's own: it stays out of the
// routine's checksum, as the literal it replaces counted.
void TExpressionGrammar::ExtractLiteralRun(const std::string& run, std::ptrdiff_t runStart) {
    if (run.empty() || runStart < 0) return;
    // A typed constant takes precedence. Otherwise a literal in code outside a const section is
    // Code, and any other literal is Constant.
    const TLiteralPlace place = State.InTypedConstant ? TLiteralPlace::TypedConstant
                                : State.InCode && !State.InConstSection ? TLiteralPlace::Code
                                                                        : TLiteralPlace::Constant;
    std::string replaced = run;
    Strings().ExtractLiteral(replaced, place);
    // When the extraction changes nothing, or the writer cannot go back to runStart, the literal
    // stays as written.
    if (replaced == run || !W.GoBackTo(static_cast<std::size_t>(runStart))) return;
    const bool checksumOn = std::exchange(W.ChecksumOn, false);
    W.EmitText(replaced);
    W.ChecksumOn = checksumOn;
}

// Elements may be ranges such as "3..5". The loop stops at the first element that has no comma
// after it.
void TExpressionGrammar::ParseSetConstructor() {
    Token("[");
    JoinNext();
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
