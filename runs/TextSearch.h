#pragma once
// The source viewer's search, without the editor: lines are searched in order
// from a start place, never wrapping round. From the caret, the caret's line is
// searched from the character after the caret, so a match that starts exactly
// at the caret is not found again.

#include <functional>
#include <optional>

#include <QString>

struct TTextPlace {
    int Line = 0;    // 0-based
    int Column = 0;  // 0-based index into the line

    bool operator==(const TTextPlace&) const = default;
};

struct TTextLines {
    int Count = 0;
    std::function<QString(int line)> Line;
};

// The first match of `text` at or after `from` (or from the first line when
// `fromTop`); with `ignoreCase` letters match
// in either case (compared case-folded, so columns stay those of the line).
std::optional<TTextPlace> FindText(const TTextLines& lines, const QString& text, bool ignoreCase,
                                   bool fromTop, TTextPlace from);
