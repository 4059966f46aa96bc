/*
 * Substitutes arguments into the pattern in one left-to-right pass.
 */
#include "shell/core/FormatText.h"

QString FormatText(const QString& pattern, const QStringList& arguments) {
    QString result;
    result.reserve(pattern.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const QChar kind = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
        if (c == u'%' && kind == u'%') {
            result += u'%';
            ++i;
        } else if (c == u'%' && (kind == u'd' || kind == u's') && next < arguments.size()) {
            result += arguments[next++];
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}
