#include "ErrorLine.h"

namespace {

// The number after the "(" at `open`, ended by "," or ")"; 0 when it is not a
// positive decimal number.
int numberAfterParenthesis(const QString& text, qsizetype open) {
    qsizetype end = open + 1;
    while (end < text.size() && text[end] != u',' && text[end] != u')')
        ++end;
    if (end == text.size()) return 0;
    bool ok = false;
    const int number = text.mid(open + 1, end - open - 1).toInt(&ok);
    return ok && number > 0 ? number : 0;
}

}  // namespace

std::vector<TErrorLineTarget> ErrorLineTargets(const QString& text, int attachedLine) {
    std::vector<TErrorLineTarget> targets;
    const qsizetype comma = text.indexOf(u',');
    if (comma > 0 && attachedLine > 0) targets.push_back({text.left(comma), attachedLine});
    const qsizetype open = text.indexOf(u'(');
    if (open > 0) {
        const int line = numberAfterParenthesis(text, open);
        if (line > 0) targets.push_back({text.left(open), line});
    }
    return targets;
}
