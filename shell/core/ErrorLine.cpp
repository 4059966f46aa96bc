/*
 * Turns one error-list line into candidate file-and-position readings, the engine's comma form
 * first, then the compiler's parenthesised form.
 */
#include "shell/core/ErrorLine.h"

#include <QRegularExpression>

std::vector<TErrorLineTarget> ErrorLineTargets(const QString& text, int attachedLine) {
    std::vector<TErrorLineTarget> targets;
    const qsizetype comma = text.indexOf(u',');
    if (comma > 0 && attachedLine > 0) targets.push_back({text.left(comma), attachedLine, 0});
    // The first "(" that opens a line number: a folder may hold other ones.
    static const QRegularExpression compilerLine(QStringLiteral(R"(^(.+?)\((\d+)(?:,(\d+))?\))"));
    const QRegularExpressionMatch match = compilerLine.match(text);
    if (match.hasMatch()) {
        const int line = match.captured(2).toInt();
        // When no column is captured, the empty text converts to 0, the no-column value.
        const int column = match.captured(3).toInt();
        if (line > 0) targets.push_back({match.captured(1), line, column});
    }
    return targets;
}
