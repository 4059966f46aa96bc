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
// A text cell that sorts by the user's locale (case-sensitive).
QTableWidgetItem* TextItem(const QString& text);
// A number cell, right-aligned, that sorts as a number.
QTableWidgetItem* NumberItem(qint64 value);
