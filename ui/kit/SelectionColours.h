#pragma once
// The colours of a list row that a delegate paints itself, from the desktop's
// palette: a selected row stands in the highlight colour with all its text in
// the highlight's text colour, readable whatever the theme; another row stands
// on the list's base colour, each piece of text in a colour of its own.

#include <QColor>

class QStyleOptionViewItem;

// The row's background.
QColor RowBackground(const QStyleOptionViewItem& option);

// The colour of a piece of text whose own colour is `own`.
QColor RowText(const QStyleOptionViewItem& option, const QColor& own);

// The colour of the row's plain text (the palette's text colour).
QColor RowPlainText(const QStyleOptionViewItem& option);
