/*
 * Classifies a comment token by its text alone. It finds which opening it has, strips the
 * delimiters when needed, and matches lower-case prefixes without regard to letter case. It
 * decides whether the comment is a "$" directive, a ".wk" or ".in" marker, a conditional
 * directive, an include directive with its file name, or an ordinary comment. IsInertComment,
 * IsSpecialComment and IsOrdinaryComment all rest on IsDirectiveOrMarker; the last two also
 * require a real opening.
 */
#include "engine/scanner/ScannerComments.h"

#include <algorithm>
#include <array>

#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"

namespace {

// Length of the comment opening "{", "(*" or "//" that `text` begins with; 0
// when it is no comment.
std::size_t OpeningLength(std::string_view text) {
    if (text.starts_with('{')) return 1;
    if (text.starts_with("(*") || text.starts_with("//")) return 2;
    return 0;
}

// The comment's text after its opening and without its closing delimiter.
std::string_view CommentBody(std::string_view comment) {
    const std::size_t opening = OpeningLength(comment);
    std::string_view body = comment.substr(opening);
    if (comment.starts_with('{') && body.ends_with('}')) body.remove_suffix(1);
    if (comment.starts_with("(*") && body.ends_with("*)")) body.remove_suffix(2);
    return body;
}

// `prefix` is lower case. Asked several times for every comment read, so it
// compares in place instead of lowering a copy.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The size test comes first, so std::equal never reads past `text`. An empty prefix matches
    // any text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char wanted, char c) { return wanted == LowerAscii(c); });
}

// The comment names a directive ("$" first) or is a ".wk" / ".in" marker.
bool IsDirectiveOrMarker(std::string_view comment) {
    // The closing delimiter is left on, since only the start of the body is tested. Text without
    // an opening is tested whole.
    const std::string_view body = comment.substr(OpeningLength(comment));
    return body.starts_with('$') || StartsWithIgnoringCase(body, ".wk") ||
           StartsWithIgnoringCase(body, ".in");
}

// Only whole words match, because IsConditionalDirective cuts the word at the first non-letter. So
// "IF" never matches the start of "IFDEF", and "{$IF1}" reads as "IF".
constexpr std::array<std::string_view, 10> kConditionalWords = {
    "IFDEF", "IFNDEF", "IFOPT", "IF", "ELSEIF", "ELSE", "ENDIF", "IFEND", "DEFINE", "UNDEF"};

}  // namespace

// "{ note }" is inert, while "{$R+}" and "{.in x}" are not.
bool IsInertComment(std::string_view comment) {
    return !IsDirectiveOrMarker(comment);
}

TFormattingMarker FormattingMarkerOf(std::string_view comment) {
    // Text that does not start with a comment opening is never a marker.
    if (OpeningLength(comment) == 0) return TFormattingMarker::None;
    const std::string_view body = comment.substr(OpeningLength(comment));
    if (!StartsWithIgnoringCase(body, ".wk")) return TFormattingMarker::None;
    // The length is safe here: the prefix test already proved at least three characters. For
    // example, "{.wk-}" leaves "-}", which gives Off, while ".wkx" gives None.
    const std::string_view rest = body.substr(3);
    if (rest.starts_with('-') || StartsWithIgnoringCase(rest, " off"))
        return TFormattingMarker::Off;
    if (rest.starts_with('+') || StartsWithIgnoringCase(rest, " on")) return TFormattingMarker::On;
    return TFormattingMarker::None;
}

bool ParseIncludeDirective(std::string_view comment, std::string& name) {
    // Only the "{" and "(*" forms can include; a "//" comment never does.
    if (comment.starts_with("//")) return false;
    const std::string_view body = CommentBody(comment);
    std::size_t prefix = 0;
    // "$i " needs its blank as the third character, so "$include" falls through to the second
    // test.
    if (StartsWithIgnoringCase(body, "$i "))
        prefix = 3;
    else if (StartsWithIgnoringCase(body, "$include "))
        prefix = 9;
    else
        return false;
    name = Trim(body.substr(prefix));
    // One pair of quotes is removed: "'my file.inc'" becomes "my file.inc".
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'')
        name = name.substr(1, name.size() - 2);
    // `name` is set even when the result is false, as it is for "%DATE%".
    return !(name.size() >= 2 && name.front() == '%' && name.back() == '%');
}

// A "//" comment is never conditional.
bool IsConditionalDirective(std::string_view s) {
    std::string_view body;
    if (s.starts_with("{$"))
        body = s.substr(2);
    else if (s.starts_with("(*$"))
        body = s.substr(3);
    else
        return false;
    // Only the leading letters form the word. "{$IFDEF X}" gives "IFDEF", while "{$I+}" gives "I",
    // which is in no list. "{$+}" gives an empty word.
    std::size_t wordEnd = 0;
    while (wordEnd < body.size() && ((body[wordEnd] >= 'a' && body[wordEnd] <= 'z') ||
                                     (body[wordEnd] >= 'A' && body[wordEnd] <= 'Z')))
        ++wordEnd;
    const std::string word = UpperCase(body.substr(0, wordEnd));
    for (std::string_view known : kConditionalWords)
        if (word == known) return true;
    return false;
}

// "{$R *.res}" is special. "{$IFDEF X}" is not: conditional directives are filtered out here.
bool IsSpecialComment(std::string_view s) {
    return s.size() >= 4 && OpeningLength(s) > 0 && IsDirectiveOrMarker(s) &&
           !IsConditionalDirective(s);
}

// A conditional directive such as "{$IFDEF X}" is neither special nor ordinary. An inert comment
// is always ordinary.
bool IsOrdinaryComment(std::string_view s) {
    return s.size() < 4 || OpeningLength(s) == 0 || !IsDirectiveOrMarker(s);
}
