#pragma once
// Where a line of the error list points. The list holds two shapes of line:
//   - the engine's warnings, "file, line: message", whose source line travels
//     with the list line as its attached number;
//   - the compiler's messages, "file(line,column) Kind: message" as Free Pascal
//     prints them, or "file(line) ..." as older compilers do; the file may
//     carry a folder (absolute, or relative to the compiled file's folder).
// ErrorLineTargets() answers the readings of a line, most likely first; the
// error list opens the first one whose file exists. Nothing here touches files.

#include <vector>

#include <QString>

struct TErrorLineTarget {
    QString file;  // as the line names it; the project manager resolves it
    int line;      // 1-based source line
    int column;    // 1-based column; 0 when the line names none
};

// The readings of `text`, whose attached number is `attachedLine` (0: none):
// the text before the first "," with the attached line, when there is a comma
// and an attached line; then the text before the first "(" that opens a
// positive decimal line number, optionally followed by "," and a column, and
// closed by ")".
std::vector<TErrorLineTarget> ErrorLineTargets(const QString& text, int attachedLine);
