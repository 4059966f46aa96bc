#pragma once
// The generated file header that the comment-block pass puts at the top of a
// formatted file: the copyright text with its placeholders filled in, the
// unit's complexity warnings and its per-routine summary.

#include <string>

class TJoinedLines;
class TPasPPrint;

// `text` with "$USER" (the long user name), "$TODAY" (YYYY-MM-DD), "$NOW"
// (YYYY-MM-DD HH:MM), "$TIME" (HH:MM), "$BUILD" and "$VERSION" (from the
// ".dof" file beside `projectFile`; empty without a project) replaced.
std::string ExpandCopyrightText(std::string text, const std::string& projectFile);

// Adds the header's lines to `out`, start and end line included, as the
// engine's options and the results of its last parse give them. Line by line:
// a unit of many routines has a summary line for each.
void AddFileHeader(TJoinedLines& out, const TPasPPrint& engine);
