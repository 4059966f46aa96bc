#pragma once
// The second pass of a parse: turns the first-pass file into the final text of
// the output. For now it hands the first-pass text on unchanged (byte-order
// mark removed, line breaks as CR LF); the generated comment blocks come with
// the comment-block pass.

#include <string>

class TPasPPrint;

// Reads `firstPassFile`, deletes it and returns the final text with CR LF line
// breaks. Throws std::runtime_error when the file cannot be read.
std::string CommentHeaderPass(TPasPPrint& engine, const std::string& firstPassFile);
