#pragma once
// Reading the scope-check result lines as the "Scope Check Results" window
// shows them: which source file and line a selected finding leads to, and how
// a line falls into plain and quoted parts for drawing.
//
// Contract: plain functions over the lines as the engine wrote them; nothing
// is opened here. A line number is given counted from 0, ready for the
// source viewer's GotoLine.

#include <optional>
#include <string>
#include <vector>

struct TScopeFindingTarget {
    // The file to open; empty when the lines name none.
    std::string FileName;
    // The line to go to, counted from 0; nullopt when the text holds no number.
    std::optional<int> Line;
};

// Where the finding at `selected` leads; nullopt when neither it nor a line
// above it names a line (nothing is opened then).
std::optional<TScopeFindingTarget> ScopeFindingTarget(const std::vector<std::string>& lines,
                                                      int selected);

// Per line, whether it is the text of an incomplete code pattern (drawn in
// the fixed font): the indented lines right below a code-pattern header.
std::vector<bool> CodePatternTextLines(const std::vector<std::string>& lines);

// One piece of a drawn line: plain text, or a quoted part with its quotes
// (the closing quote missing when the line ends first).
struct TScopeLinePiece {
    std::string Text;
    bool Quoted = false;
};
std::vector<TScopeLinePiece> SplitQuotedParts(const std::string& line);
