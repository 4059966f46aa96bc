#pragma once
// Line-break conventions. The engine reads CR LF, LF and CR alike, counts a
// line break the same way whatever its convention, and writes each output file
// in the convention of its source.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

enum class TLineBreakStyle { CrLf, Lf, Cr };

// The convention of the first line break in `text`; CrLf when there is none.
TLineBreakStyle DetectLineBreakStyle(std::string_view text);

// Number of line breaks in `text`: each CR LF pair, lone CR and lone LF counts one.
int CountLineBreaks(std::string_view text);

// `text` with every line break (CR LF, CR, LF) written in `style`.
std::string ConvertLineBreaks(std::string_view text, TLineBreakStyle style);
// Converts `text` in place; a text whose line breaks are all written in
// `style` already is left as it is, without a copy.
void NormalizeLineBreaks(std::string& text, TLineBreakStyle style);

// Writes a text that comes in pieces with every line break in `style`, each
// piece converted on its own, so that a whole output is never held twice. A CR
// that ends a piece waits for the next one, which may begin with its LF.
class TLineBreakWriter {
  public:
    using TWrite = std::function<void(std::string_view)>;
    TLineBreakWriter(TLineBreakStyle style, TWrite write) : Style(style), Out(std::move(write)) {}

    void Write(std::string_view piece);
    // Writes the CR that waits, if any.
    void Finish();

  private:
    TLineBreakStyle Style;
    TWrite Out;
    std::string Converted;  // of the current piece, kept for its room
    bool CrWaits = false;

    void WriteConverted(std::string_view text);
};

// The characters of one line break in `style`.
std::string_view LineBreakText(TLineBreakStyle style);

// Length of the text after the last line break (the whole length when none).
std::size_t LengthAfterLastLineBreak(std::string_view text);

// Where the first CR or LF at or after `from` is; npos when there is none.
std::size_t FindLineBreak(std::string_view text, std::size_t from = 0);
// Where the last CR or LF before `end` is; npos when there is none.
std::size_t FindLastLineBreak(std::string_view text, std::size_t end);
inline bool HasLineBreak(std::string_view text) {
    return FindLineBreak(text) != std::string_view::npos;
}

// `text` without the blanks and tabs that stand before its line breaks (and,
// with `atEnd`, before its end): no line keeps blanks at its end.
std::string WithoutBlanksAtLineEnds(std::string_view text, bool atEnd);
