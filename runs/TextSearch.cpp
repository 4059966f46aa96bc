/*
 * Scans lines in order for the first match, starting after the caret or at the first line, with no
 * wrap-around.
 */
#include "runs/TextSearch.h"

std::optional<TTextPlace> FindText(const TTextLines& lines, const QString& text, bool ignoreCase,
                                   bool fromTop, TTextPlace from) {
    if (text.isEmpty()) return std::nullopt;
    const Qt::CaseSensitivity sensitivity = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int firstLine = fromTop ? 0 : from.Line;
    for (int line = firstLine; line < lines.Count; ++line) {
        const QString content = lines.Line(line);
        const qsizetype start = (!fromTop && line == from.Line) ? from.Column + 1 : 0;
        // A caret at the end of its line puts start one past the size, so the rest of that line is
        // skipped.
        if (start > content.size()) continue;
        const qsizetype found = content.indexOf(text, start, sensitivity);
        if (found >= 0) return TTextPlace{line, static_cast<int>(found)};
    }
    return std::nullopt;
}
