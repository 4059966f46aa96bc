#pragma once
// Where a line of the error list points. The list holds two shapes of line:
//   - the engine's warnings, "file, line: message", whose source line travels
//     with the list line as its attached number;
//   - the compiler's messages, "file(line,column) Kind: message" as Free Pascal
//     prints them, or "file(line) ..." as older compilers do.
// ErrorLineTargets() answers the readings of a line, most likely first; the
// error list opens the first one whose file exists. Nothing here touches files.

#include <vector>

#include <QString>

struct TErrorLineTarget {
    QString file;  // as the line names it; the project manager resolves it
    int line;      // 1-based source line
};

// The readings of `text`, whose attached number is `attachedLine` (0: none):
// the text before the first "," with the attached line, when there is a comma
// and an attached line; then the text before the first "(" with the number that
// follows it (ended by "," or ")"), when that is a positive decimal number.
std::vector<TErrorLineTarget> ErrorLineTargets(const QString& text, int attachedLine);
