#pragma once
// The heading data and measurements of one routine, made by the routine
// grammar while it parses the routine and read by the comment-block pass,
// which writes the routine's generated comment block in front of StartLine.
// A unit of many routines keeps one record each until its output is written,
// so a record holds its heading's texts (name, result type, parameter names)
// in one string, each text after its length, rather than a string each.

#include <string>
#include <string_view>
#include <vector>

class TFunctionDefinitionBlock {
  public:
    // `indent`: the indentation (columns) of the routine's heading.
    explicit TFunctionDefinitionBlock(int indent) : Indent(indent) {}

    // The heading's texts: `name` as written, with the class prefix of a
    // method implementation; one entry per parameter name; a function's
    // result type as written ("-" for a procedure).
    void SetHeading(std::string_view name, const std::vector<std::string>& parameters,
                    std::string_view resultType = "-");
    std::string_view Name() const { return Text(0); }
    std::string_view ResultType() const { return Text(1); }
    std::vector<std::string> Parameters() const;
    std::string IndentText() const { return std::string(static_cast<std::size_t>(Indent), ' '); }

    int Indent = 0;
    int StartLine = 0;  // first-pass line of the routine keyword (lines written before it)
    // First-pass line of the last code before the routine (-1 when none): an
    // old block of the routine stands after it and before StartLine.
    int AfterCodeLine = -1;
    int Checksum = 0;  // 0..255, of the routine's code text
    int CommentCount = 0;
    int Complexity = 1;
    int Lines = 1;                      // output lines of the routine, at least 1
    std::vector<std::string> Comments;  // texts of the routine's comments, without delimiters

  private:
    // The `index`th text of Heading (0 the name, 1 the result type, then the
    // parameter names).
    std::string_view Text(std::size_t index) const;

    std::string Heading = std::string(1, '\0') + std::string(1, '\1') + "-";
};
