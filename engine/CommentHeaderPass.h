#pragma once
// The second pass of a parse: turns the first-pass text into the final text of
// the output. Under tia_nothing and tia_structo it replaces the generated file
// header and the generated block in front of each routine with fresh ones,
// keeping what the user wrote into the old blocks; under every action but
// tia_scramble it aligns the separators of declaration runs. It moves the
// structure charts' line numbers by the lines it inserts and removes, so that
// each still names the line of the final text that it named in the first-pass
// text, and hands the routines' purpose texts to the charts.
//
// Reads the engine's options and the results of the first pass
// (FunctionDefinitions, DefinitionBlocks, SummaryLines, ComplexityWarnings);
// FunctionDefinitions and DefinitionBlocks are empty afterwards.

#include <string>
#include <vector>

#include "MyStream.h"

class TPasPPrint;

// The final text made from the first-pass text of the parse that just ended
// (which has no byte-order mark). Line breaks come in any convention, as the
// first pass wrote them (raw copies of the source keep the source's); the
// caller writes them in the output's convention. Takes the text over, so that
// a text that needs no change is never copied. Lines that begin in the `kept`
// stretches of the first-pass text (copied as they stood, or inside a comment
// of several lines) are never aligned.
std::string CommentHeaderPass(TPasPPrint& engine, std::string firstPassText,
                              const std::vector<TTextSpan>& kept);
