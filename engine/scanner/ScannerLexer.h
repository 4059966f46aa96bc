#pragma once
// The character level of the token scanner: white space, and where one token
// that starts at a given position ends. Works on the whole text of one file in
// memory and keeps no state; TPascalScanner decides what a token means (include
// directives, markers, conditional directives) and keeps the positions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scanner/PascalScanner.h"

enum TCharClass : std::uint8_t {
    cc_word,      // letters, "_", "$", "&", every byte above 127 and control characters
    cc_white,     // blank, tab, CR, LF
    cc_digit,     // "0" to "9"
    cc_operator,  // ;,:.@^!'%()[]=+#-*/<>{}
};

constexpr std::array<TCharClass, 256> MakeCharClasses() {
    std::array<TCharClass, 256> classes{};
    for (char c : std::string_view(" \t\r\n"))
        classes[static_cast<unsigned char>(c)] = cc_white;
    for (char c = '0'; c <= '9'; ++c)
        classes[static_cast<unsigned char>(c)] = cc_digit;
    for (char c : std::string_view(";,:.@^!'%()[]=+#-*/<>{}"))
        classes[static_cast<unsigned char>(c)] = cc_operator;
    return classes;
}
inline constexpr std::array<TCharClass, 256> CharClasses = MakeCharClasses();

inline TCharClass ClassOf(char c) {
    return CharClasses[static_cast<unsigned char>(c)];
}

// A code token that begins with `first` may hold letters: a word, a hex
// number or a string. Numbers and operators never do, so lowering their case
// can be skipped.
inline bool MayHoldLetters(char first) {
    return ClassOf(first) == cc_word || first == '\'' || first == '#';
}

// One token found by LexToken.
struct TLexedToken {
    std::size_t End = 0;              // one past the token's last character
    TCommentKind Comment = ck_none;   // the kind of comment, ck_none for other tokens
    bool UnterminatedString = false;  // a string part ran to the end of its line
    bool BadCaret = false;            // a "^" in a string is not followed by a letter
    bool UnclosedComment = false;     // a "{" or "(*" comment runs to the end of the text
};

// The end of the white space that starts at `position`; adds the line breaks
// passed (CR LF, CR and LF count one each) to `lines`.
std::size_t SkipWhiteSpaceRun(std::string_view text, std::size_t position, int& lines);
// The same; inline, since many tokens follow the one before without a blank.
inline std::size_t SkipWhiteSpace(std::string_view text, std::size_t position, int& lines) {
    if (position < text.size() && ClassOf(text[position]) != cc_white) return position;
    return SkipWhiteSpaceRun(text, position, lines);
}

// The white space that starts at `position` holds a line break. Inline: it
// is asked after every token, mostly with no blank to pass.
inline bool LineBreakAhead(std::string_view text, std::size_t position) {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    return position < text.size() && (text[position] == '\r' || text[position] == '\n');
}

// A number literal is read as several tokens ("1.5e-3" as "1", ".", "5", "e",
// "-", "3"; "%101" as "%", "101"). Given its first token `first` (digits, "%",
// or a "$" or "&" number, which is whole already) and the text `after` it,
// the number of characters of `after` that still belong to the literal.
std::size_t NumberLiteralTail(std::string_view first, std::string_view after);

// The token that starts at `position` (which must not be white space or the
// end). A "//" comment ends before the line break and before the blanks and
// tabs that precede it, so that they stay white space.
TLexedToken LexToken(std::string_view text, std::size_t position);
