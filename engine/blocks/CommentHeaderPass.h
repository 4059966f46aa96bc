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

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MyStream.h"

class TPasPPrint;

// Takes the final text piece after piece, in order.
using TFinalTextWriter = std::function<void(std::string_view)>;

// Makes the final text from the first-pass text of the parse that just ended
// (which has no byte-order mark) and hands it to `write` in pieces, so that
// the whole final text, which the generated blocks may make several times the
// unit's size, is never held. Line breaks come in any convention, as the first
// pass wrote them (raw copies of the source keep the source's), and a CR LF
// may be split between two pieces; the writer writes them in the output's
// convention. Takes the first-pass text over and frees it before it returns;
// a text that needs no change goes to `write` whole, without a copy. Lines
// that begin in the `kept` stretches of the first-pass text (copied as they
// stood, or inside a comment of several lines) are never aligned.
void CommentHeaderPass(TPasPPrint& engine, std::string firstPassText,
                       const std::vector<TTextSpan>& kept, const TFinalTextWriter& write);
