#pragma once
// The second pass of a parse: turns the first-pass text into the final text of
// the output. For now it hands the first-pass text on unchanged; the generated
// comment blocks come with the comment-block pass.

#include <string>

class TPasPPrint;

// The final text made from the first-pass text of the parse that just ended
// (which has no byte-order mark). Line breaks come in any convention, as the
// first pass wrote them (raw copies of the source keep the source's); the
// caller writes them in the output's convention. Takes the text over, so that
// a text that needs no change is never copied.
std::string CommentHeaderPass(TPasPPrint& engine, std::string firstPassText);
