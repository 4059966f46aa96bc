/*
 * Turns characters into lines using Buffer and AfterCR; each line end hands Buffer to OnLine.
 */
#include "shell/core/OutputLines.h"

void TOutputLines::Add(char ch) {
    // An LF right after a CR is swallowed: "a\r\nb" gives "a", and then "b" on Finish().
    if (ch == '\n' && AfterCR) {
        AfterCR = false;
        return;
    }
    AfterCR = ch == '\r';
    if (ch == '\r' || ch == '\n') {
        OnLine(Buffer);
        Buffer.clear();
    } else {
        Buffer += ch;
    }
}

void TOutputLines::Finish() {
    if (!Buffer.empty()) OnLine(Buffer);
    Clear();
}

void TOutputLines::Clear() {
    Buffer.clear();
    AfterCR = false;
}
