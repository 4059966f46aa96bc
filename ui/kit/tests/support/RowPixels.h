#pragma once
// Looking at the pixels of a list's rows, to tell the colours a row is drawn
// in.

#include <initializer_list>

#include <QColor>
#include <QImage>

class QListWidget;

// The number of pixels in `image` whose channels each lie within 40 of
// `color`'s.
int CountNear(const QImage& image, QColor color);

// Row `row` of `list` as its viewport shows it.
QImage RowImage(QListWidget& list, int row);

// A row of a list and the colour its text has while it is not selected.
struct TRowColourCase {
    int Row;
    const char* What;
    QColor Own;
};

// Gives `list` a desktop's selection colours of its own, selects each case's
// row and expects it drawn in them: mostly the highlight, its text in the
// highlight's text colour, nothing left in the row's own colour.
void ExpectSelectedRowsInSelectionColours(QListWidget& list,
                                          std::initializer_list<TRowColourCase> cases);
