#pragma once
// The second pass of a parse: turns the first-pass text into the final text of
// the output. For now it hands the first-pass text on unchanged (line breaks
// as CR LF); the generated comment blocks come with the comment-block pass.

#include <string>

class TPasPPrint;

// The final text, with CR LF line breaks, made from the first-pass text of
// the parse that just ended (which has no byte-order mark).
std::string CommentHeaderPass(TPasPPrint& engine, const std::string& firstPassText);
