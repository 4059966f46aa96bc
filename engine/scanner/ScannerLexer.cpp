/*
 * Finds where one token ends in a file's text, steered by the character class table. Operator
 * characters branch to the rules for strings, the three comment forms and two-character operators.
 * Digit and word tokens simply run over their classes. Each result is an end position plus flags
 * in TLexedToken, and nothing is kept between calls. NumberLiteralTail joins the separate tokens a
 * number literal is split into.
 */
#include "engine/scanner/ScannerLexer.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <class Predicate>
std::size_t SkipWhile(std::string_view text, std::size_t position, Predicate predicate) {
    // Returns the text size when the predicate holds to the end, and never reads past it.
    while (position < text.size() && predicate(text[position]))
        ++position;
    return position;
}

// A comment whose closing delimiter is `closing`, searched from `from`; it
// runs to the end of the text when it is never closed.
TLexedToken CommentToken(std::string_view text, std::size_t from, std::string_view closing,
                         TCommentKind kind) {
    TLexedToken token;
    token.Comment = kind;
    // The search starts after the opening, so "(*)" is not closed by the "*" of its own opening.
    // For "{ a } b" searched from 1 for "}", at is 4 and End is 5.
    const std::size_t at = text.find(closing, from);
    token.UnclosedComment = at == std::string_view::npos;
    token.End = token.UnclosedComment ? text.size() : at + closing.size();
    return token;
}

// A "//" comment runs to the end of its line; the blanks and tabs before the
// line break are not part of it.
std::size_t LineCommentEnd(std::string_view text, std::size_t position) {
    // `position + 2` passes the "//" itself.
    std::size_t end = SkipWhile(text, position + 2, [](char c) { return c != '\r' && c != '\n'; });
    // Trimming never goes below `position + 2`, so a bare "//" stays whole. "// x  \n" ends just
    // after "x".
    while (end > position + 2 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return end;
}

// A string: quoted parts, "#" character codes and "^" control letters, joined
// without blanks ('a'#13#10'b'^M). A quoted part that is not closed on its line
// ends at the line break.
TLexedToken StringEnd(std::string_view text, std::size_t position) {
    TLexedToken token;
    std::size_t at = position;
    const std::size_t size = text.size();
    while (at < size) {
        const char c = text[at];
        if (c == '\'') {
            // A doubled quote, as in 'it''s', ends one part at the inner quote. The loop then
            // starts a new part at the next quote, so the whole string stays one token.
            at =
                SkipWhile(text, at + 1, [](char d) { return d != '\'' && d != '\r' && d != '\n'; });
            // An unterminated part ends the token at the line break or at the end of the text.
            if (at == size || text[at] != '\'') {
                token.UnterminatedString = true;
                break;
            }
            ++at;
        } else if (c == '#') {
            ++at;
            // "#$0D" is read in hex and "#13" in decimal. A "#" with no digits after it ends just
            // past the "#".
            if (at < size && text[at] == '$')
                at = SkipWhile(text, at + 1, IsHexDigit);
            else
                at = SkipWhile(text, at, IsDigit);
        } else if (c == '^' && at > position) {
            if (at + 1 < size && IsLetter(text[at + 1])) {
                at += 2;
            } else {
                // The caret is left out of the token, since End stays on it.
                token.BadCaret = true;
                break;
            }
        } else {
            // Any other character, including a blank, ends the string.
            break;
        }
    }
    token.End = at;
    return token;
}

// The second character that makes one operator token of two characters.
bool CompletesOperator(char first, char second) {
    switch (first) {
        case '.':
            return second == '.';
        case ':':
            return second == '=';
        case '<':
            return second == '=' || second == '>';
        case '>':
            return second == '=';
        case '*':
            // A "*)" outside any comment is read as one two-character token.
            return second == ')';
        default:
            return false;
    }
}

TLexedToken OperatorEnd(std::string_view text, std::size_t position) {
    TLexedToken token;
    const char c = text[position];
    // '\0' at the end of the text completes no operator, so the last character is read alone.
    const char next = position + 1 < text.size() ? text[position + 1] : '\0';
    if (c == '\'' || c == '#') return StringEnd(text, position);
    if (c == '{') return CommentToken(text, position + 1, "}", ck_brace);
    // A "(" that is not followed by "*" falls through and becomes a one-character "(".
    if (c == '(' && next == '*') return CommentToken(text, position + 2, "*)", ck_paren);
    if (c == '/' && next == '/') {
        token.Comment = ck_line;
        token.End = LineCommentEnd(text, position);
    } else {
        token.End = position + (CompletesOperator(c, next) ? 2 : 1);
    }
    return token;
}

}  // namespace

std::size_t SkipWhiteSpaceRun(std::string_view text, std::size_t position, int& lines) {
    const std::size_t size = text.size();
    const char* data = text.data();
    while (position < size) {
        const char c = data[position];
        if (c == ' ' || c == '\t') {
            ++position;
        } else if (c == '\n') {
            ++lines;
            ++position;
        } else if (c == '\r') {
            ++lines;
            ++position;
            if (position < size && data[position] == '\n') ++position;
        } else {
            break;
        }
    }
    return position;
}

std::size_t NumberLiteralTail(std::string_view first, std::string_view after) {
    const auto digitAt = [&](std::size_t at) { return at < after.size() && IsDigit(after[at]); };
    // A binary literal: after "101;" gives 3.
    if (first == "%") return SkipWhile(after, 0, [](char c) { return c == '0' || c == '1'; });
    // "$" and "&" numbers are whole tokens already and give 0.
    if (first.empty() || !IsDigit(first.front())) return 0;
    std::size_t end = 0;
    // A fraction is taken only when the "." is followed by a digit, so in the range "1..5" nothing
    // is joined.
    if (!after.empty() && after[0] == '.' && digitAt(1)) end = SkipWhile(after, 1, IsDigit);
    if (end < after.size() && (after[end] == 'e' || after[end] == 'E')) {
        std::size_t digits = end + 1;
        if (digits < after.size() && (after[digits] == '+' || after[digits] == '-')) ++digits;
        // An "e" without digits ("1e", "1ex") leaves `end` as it was, so the "e" stays a word. For
        // "1.5e-3", after ".5e-3" the fraction gives 2, the sign moves to 4, and the result is 5.
        if (digitAt(digits)) end = SkipWhile(after, digits, IsDigit);
    }
    return end;
}

TLexedToken LexToken(std::string_view text, std::size_t position) {
    const char c = text[position];
    switch (ClassOf(c)) {
        case cc_operator:
            return OperatorEnd(text, position);
        case cc_digit:
            // Only digits are taken, so "1e5" gives "1" and leaves "e5" to NumberLiteralTail.
            return {SkipWhile(text, position + 1, IsDigit)};
        case cc_white:
        case cc_word:
            break;
    }
    // "$FF" is one token.
    if (c == '$')
        return {SkipWhile(text, position + 1, [](char d) { return d == '$' || IsHexDigit(d); })};
    // Words run over word and digit classes, so "&17" and "a$b" are single tokens.
    return {SkipWhile(text, position + 1, [](char d) {
        const TCharClass cls = ClassOf(d);
        return cls == cc_word || cls == cc_digit;
    })};
}
