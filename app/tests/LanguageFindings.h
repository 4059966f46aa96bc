#pragma once
// Texts a shown window leaves in the other language. The program's bilingual
// texts (every window's word list, the message catalogue, the database's
// titles and values) are read in both languages; a caption, title, tab, list
// column title, menu title or chosen value that `window` shows is a finding
// when it is one of those texts in the language not shown and none in the
// language shown. A date whose month name belongs to the other language only
// is a finding too. Texts that the program has in one language only (the bug
// mail, the tours' pages) are no findings: a window without a word list of its
// own (named by its object name) is one of them. In a dialog of Qt's own (a
// message box, the file or print dialog) every text that Qt's German
// translations give in German is a finding while German is shown.

#include <QStringList>

class QWidget;

// The findings in `window` (a shown top-level window) while `language` (0
// English, 1 German) is the program's language.
QStringList OtherLanguageTexts(QWidget* window, int language);
