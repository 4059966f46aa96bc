#pragma once
// The heading data and measurements of one routine, made by the routine
// grammar while it parses the routine and read by the comment-block pass,
// which writes the routine's generated comment block in front of StartLine.

#include <string>
#include <vector>

class TFunctionDefinitionBlock {
  public:
    // `indent`: the indentation (columns) of the routine's heading.
    explicit TFunctionDefinitionBlock(int indent) : Indent(indent), IndentText(indent, ' ') {}

    int Indent = 0;
    int StartLine = 0;  // first-pass line of the routine keyword (lines written before it)
    // First-pass line of the last code before the routine (-1 when none): an
    // old block of the routine stands after it and before StartLine.
    int AfterCodeLine = -1;
    std::string Name;  // as written, with the class prefix of a method implementation
    std::vector<std::string> Parameters;  // one entry per parameter name
    std::vector<std::string> Comments;    // texts of the routine's comments, without delimiters
    std::string ResultType = "-";         // functions: the result type as written
    std::string IndentText;               // Indent blanks
    int Checksum = 0;                     // 0..255, of the routine's code text
    int CommentCount = 0;
    int Complexity = 1;
    int Lines = 1;  // output lines of the routine, at least 1
};
