#pragma once
// The lists of the result windows: whole rows selected one at a time, not
// editable, sortable by a click on a column header, the last column
// stretched, rows as high as their text needs; their cells.

#include <QtGlobal>

class QString;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

QTableWidget* MakeResultList(QWidget* parent, const char* objectName);
// Sorts `list` on a click on a column header, showing the arrow: the first
// click on a column sorts it descending (largest figures first), each further
// click on it toggles. A refilled list keeps the order it was filled in until
// Resort().
void SortOnClickFirstDescending(QTableWidget* list);
// Sorts `list` again as its header's arrow says; nothing while it shows none.
void Resort(QTableWidget* list);
// A text cell that sorts by the user's locale (case-sensitive).
QTableWidgetItem* TextItem(const QString& text);
// A number cell, right-aligned, that sorts as a number.
QTableWidgetItem* NumberItem(qint64 value);
