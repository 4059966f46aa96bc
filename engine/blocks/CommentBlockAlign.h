#pragma once
// Aligns the separators of declaration runs in the second pass: in a run of
// declarations the grammar recorded (TSymbolDefinitionBlock), blanks after
// each name bring every separator (":" or "=") to one column, and continuation
// lines of a declaration move with their separator.

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/symbols/SymbolDefinitionBlocks.h"

// Where aligning puts blanks into a line: `Blanks` of them before `At`.
struct TLineAlignment {
    std::size_t At = 0;
    std::size_t Blanks = 0;
};

// Aligns `line` (one line of the first-pass text, `lineNumber` in it) within
// `runs`: drops the runs that end before the line and works on the run that
// holds it. Only lines that start with a name get blanks; such a line that
// fits the run neither as a declaration nor as a continuation ends the run.
// The line itself is not copied: it may be as long as its unit.
TLineAlignment AlignDeclarationLine(std::string_view line, int lineNumber,
                                    TSymbolDefinitionBlockList& runs);

// Per line of a first-pass text of `lineCount` lines: whether it lies in one
// of `runs`. AlignDeclarationLine changes no other line, and leaving it out
// for them changes nothing: the runs its call would drop are dropped by its
// next call as well. A bit per line: a unit of short lines has tens of
// millions of them.
std::vector<bool> LinesInRuns(const TSymbolDefinitionBlockList& runs, std::size_t lineCount);
