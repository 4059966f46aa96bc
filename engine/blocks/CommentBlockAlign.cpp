/*
 * Aligns declaration lines to their run's separator column, one line at a time and in line order.
 * A declaration line stores its separator's Column and the AlignColumn it is moved to, and
 * continuation lines read these. A line that fits neither way ends the run. LinesInRuns marks the
 * lines that some run covers.
 */
#include "engine/blocks/CommentBlockAlign.h"

#include <algorithm>
#include <cctype>

namespace {

bool StartsIdentifier(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// Aligns a line that starts with a name; false when the line is no
// declaration of the run.
bool AlignDeclaration(std::string_view line, std::size_t nameStart, TSymbolDefinitionBlock& run,
                      TLineAlignment& alignment) {
    const std::size_t nameEnd = std::min(line.find_first_of(" ;,:=\r\n", nameStart), line.size());
    // LongestName 8 and "Count : Integer": the name is 5 long, padding 3, the separator at 6,
    // AlignColumn 9, and 3 blanks go before column 5. A name longer than LongestName gives a
    // negative padding and fails.
    const int padding = run.LongestName - static_cast<int>(nameEnd - nameStart);
    const std::size_t next = line.find_first_not_of(' ', nameEnd);
    if (next == std::string_view::npos || padding < 0) return false;
    // A name followed by a comma still belongs to the run and sets Column, but only a line
    // reaching the separator gets blanks.
    if (line[next] != run.Separator && line[next] != ',') return false;
    run.Column = static_cast<int>(next);
    run.AlignColumn = run.Column + padding;
    if (line[next] == run.Separator) alignment = {nameEnd, static_cast<std::size_t>(padding)};
    return true;
}

// Moves a continuation line (indented at least to the separator) by the
// distance its declaration's separator moved.
bool AlignContinuation(std::size_t firstText, const TSymbolDefinitionBlock& run,
                       TLineAlignment& alignment) {
    // A negative Column means no declaration of the run has been aligned yet; a line indented less
    // than the separator is no continuation.
    if (run.Column < 0 || firstText < static_cast<std::size_t>(run.Column)) return false;
    alignment = {static_cast<std::size_t>(run.Column),
                 static_cast<std::size_t>(run.AlignColumn - run.Column)};
    return true;
}

}  // namespace

TLineAlignment AlignDeclarationLine(std::string_view line, int lineNumber,
                                    TSymbolDefinitionBlockList& runs) {
    TLineAlignment alignment;
    runs.DropBefore(lineNumber);
    TSymbolDefinitionBlock* run = runs.FindForLine(lineNumber);
    if (!run) return alignment;
    const std::size_t firstText = line.find_first_not_of(' ');
    // Lines without a leading name get no blanks and leave the run open.
    if (firstText == std::string_view::npos || !StartsIdentifier(line[firstText])) return alignment;
    if (!AlignDeclaration(line, firstText, *run, alignment) &&
        !AlignContinuation(firstText, *run, alignment))
        runs.EndBefore(*run, lineNumber);
    return alignment;
}

std::vector<bool> LinesInRuns(const TSymbolDefinitionBlockList& runs, std::size_t lineCount) {
    std::vector<bool> inRun(lineCount, false);
    for (std::size_t index = 0; index < runs.Count(); ++index) {
        const TSymbolDefinitionBlock& run = runs[index];
        // Negative bounds are clamped to 0, LastLine is inclusive, and lines past lineCount are
        // ignored.
        const auto first = static_cast<std::size_t>(std::max(run.FirstLine, 0));
        const auto end = static_cast<std::size_t>(std::max(run.LastLine + 1, 0));
        for (std::size_t line = first; line < std::min(end, lineCount); ++line)
            inRun[line] = true;
    }
    return inRun;
}
