#pragma once
// What a person would see wrong in a shown window, found by looking at its
// widgets: a list's column narrower than its caption, a label, button or
// group caption narrower than its text (so Qt cuts or elides it), a tool-bar
// command hidden behind the overflow button, a list whose rows are longer
// than the list without a horizontal scroll bar, and a window that reaches
// outside the screen. The measures are the fonts' own widths and the style's
// margins, not the windows' layout code. Each finding names the window and
// the widget.

#include <QRect>
#include <QStringList>

class QWidget;

// The findings in `window` (a shown top-level window) on a screen whose
// available area is `screen`.
QStringList LayoutFindings(QWidget* window, const QRect& screen);

// The columns of the lists in `window` that do not show whole: a window that
// the program places shows every column of its lists.
QStringList HiddenColumns(QWidget* window, const QRect& screen);
