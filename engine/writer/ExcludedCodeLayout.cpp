#include "engine/writer/ExcludedCodeLayout.h"

#include <algorithm>

#include "engine/LineBreaks.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerLexer.h"

namespace {

// Appends the white space `white` without the blanks that end its lines;
// with `column`, the blanks after its last line break become that many.
void AppendWhiteSpace(std::string& laid, std::string_view white, std::optional<int> column) {
    laid += WithoutBlanksAtLineEnds(white, false);
    if (!column) return;
    laid.resize(laid.find_last_not_of(" \t") + 1);
    laid.append(static_cast<std::size_t>(std::max(*column, 0)), ' ');
}

}  // namespace

std::string LayOutExcludedCode(std::string_view text, std::optional<int> directiveColumn) {
    std::string laid;
    laid.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        int lineBreaks = 0;
        const std::size_t start = SkipWhiteSpace(text, at, lineBreaks);
        const std::string_view white = text.substr(at, start - at);
        if (start == text.size()) {
            laid += WithoutBlanksAtLineEnds(white, true);
            break;
        }
        // Read as the scanner reads it, so that a comment's inside is never
        // taken for white space or a directive.
        const TLexedToken token = LexToken(text, start);
        const std::string_view tokenText = text.substr(start, token.End - start);
        const bool movedDirective = directiveColumn && lineBreaks > 0 && token.Comment != ck_none &&
                                    IsConditionalDirective(tokenText);
        AppendWhiteSpace(laid, white, movedDirective ? directiveColumn : std::nullopt);
        laid.append(tokenText);
        // A string that runs to the end of its line, and a comment that runs
        // to the end of the text, end where their line does: the blanks
        // there end the line, not a text of theirs that goes on.
        if (token.UnterminatedString || token.UnclosedComment)
            laid.resize(laid.find_last_not_of(" \t") + 1);
        at = token.End;
    }
    return laid;
}
