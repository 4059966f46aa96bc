#pragma once
// Looking at the pixels of a list's rows, to tell the colours a row is drawn
// in: how many pixels of an image are near a colour.

#include <QColor>
#include <QImage>

class QListWidget;
class QWidget;

// The number of pixels in `image` whose channels each lie within 40 of
// `color`'s.
int CountNear(const QImage& image, QColor color);

// Row `row` of `list` as its viewport shows it.
QImage RowImage(QListWidget& list, int row);

// Gives `widget` a desktop's selection colours of its own, active or not.
void SetSelectionColours(QWidget& widget, const QColor& highlight, const QColor& text);
