#pragma once
// Menu captions read the way a user reads them, independent of Qt's own
// reading of mnemonics.

#include <QChar>
#include <QString>

// The letter a caption underlines: the character after a single "&" ("&&" is
// an "&" shown), upper case; a null character for none.
inline QChar UnderlinedLetter(const QString& caption) {
    for (qsizetype at = 0; at + 1 < caption.size(); ++at) {
        if (caption[at] != '&') continue;
        if (caption[at + 1] != '&') return caption[at + 1].toUpper();
        ++at;
    }
    return {};
}

// The caption as shown: "&&" is one "&", a single "&" is no character.
inline QString Shown(const QString& caption) {
    QString shown;
    for (qsizetype at = 0; at < caption.size(); ++at) {
        if (caption[at] == '&' && at + 1 < caption.size()) ++at;
        shown += caption[at];
    }
    return shown;
}
