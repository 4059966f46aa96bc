/*
 * Echoes each scanned token through the writer, choosing spacing, line breaks and indentation from
 * the token alone, with token classes kept as space-padded word lists.
 */
#include "engine/tests/support/EchoGrammar.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/PasPPrint.h"

namespace {

bool IsOneOf(const std::string& token, std::string_view list) {
    // Both the list and the token carry spaces, so only whole entries match: "en" is not found in
    // " end ", while "end" is.
    return list.find(" " + token + " ") != std::string_view::npos;
}

bool IsReservedWord(const std::string& token) {
    return IsOneOf(token, " program unit begin end var if then else uses ");
}

bool IsWord(const std::string& token) {
    const char first = token.front();
    return first == '_' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
}

}  // namespace

void EchoGrammar(TPasPPrint& engine) {
    TOutputWriter& writer = engine.Writer;
    TPascalScanner& scanner = engine.Scanner;
    const int indentSize = engine.Options.IndentSize;
    bool joinNext = false;  // the last token joins the next one
    for (;;) {
        writer.Progress();
        scanner.PeekNext();
        const std::string next = scanner.PeekToken;
        const bool nothingBetween = scanner.PeekedComments.empty();
        // An empty peeked token ends the file; a pending join still removes the space after a
        // final "(", "[" or ".".
        if (next.empty()) {
            if (joinNext && nothingBetween) writer.DeleteLastChar();
            // Places the comments after the last token.
            writer.NextToken();
            return;
        }
        if (nothingBetween && (joinNext || IsOneOf(next, " ; , . : ) ] "))) writer.DeleteLastChar();
        if (next == "end") {
            writer.Unindent();
            // IndentColumn shrinks with the writer's indent but stops at 0, so an unmatched end
            // leaves it at 0 instead of going negative.
            writer.IndentColumn = std::max(0, writer.IndentColumn - indentSize);
        }

        if (IsReservedWord(next)) {
            writer.ExpectKeyword("");
        } else if (IsWord(next)) {
            writer.EmitIdentifier();
            if (writer.CurrentTokenLower == "error") writer.ReportError("!Echo error");
        } else {
            writer.NextToken();
        }

        if (next == "begin") {
            writer.NewLine();
            writer.Indent();
            writer.IndentColumn += indentSize;
        } else if (next == ";") {
            writer.NewLine();
        }
        // Set after "(", "[" and ".", so the next token's leading space is deleted unless comments
        // come between.
        joinNext = IsOneOf(next, " ( [ . ");
    }
}
