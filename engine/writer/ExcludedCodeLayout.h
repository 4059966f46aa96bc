#pragma once
// The layout of excluded code: the text that a conditional directive switches
// off (and the text after the final "end.", which no compiler reads either)
// is copied as the source has it, tokens and line breaks alike, with two
// exceptions that every line the formatter writes keeps. The blanks that end
// a line go (inside a comment they are the comment's text and stay), and a
// conditional directive that starts a line stands where the writer puts the
// directives of compiled code, so that all directives of one region stand in
// one column.

#include <optional>
#include <string>
#include <string_view>

// `text` is excluded code as the scanner copies it: it begins right after a
// token (the directive that switched the code off, the final ".") and ends at
// the end of a token or of its file. A conditional directive that starts a line is moved
// to `directiveColumn`; without one, it keeps its place.
std::string LayOutExcludedCode(std::string_view text, std::optional<int> directiveColumn);
