#pragma once
// The lists of the result windows: whole rows selected one at a time, not
// editable, sortable by a click on a column header, the last column
// stretched, rows as high as their text needs.

class QTableWidget;
class QWidget;

QTableWidget* MakeResultList(QWidget* parent, const char* objectName);
