#pragma once
// The look of the tool bars: every command shows an icon (the desktop's icon
// theme, else Qt's standard icon) with its text below it, and a bar is never
// squeezed below the width all its buttons need, so that no command hides
// behind the overflow button.

#include <QIcon>
#include <QStyle>

class QToolBar;

// The theme's icon `themeName`, or the style's standard icon `fallback` where
// the desktop has no icon theme or the theme lacks it.
QIcon ToolIcon(const char* themeName, QStyle::StandardPixmap fallback);

// Text below the icons; in a layout the bar asks for its whole width, so the
// window's minimum width holds every button (also when the texts change).
void ShowWholeToolBar(QToolBar* bar);

// For a window whose size must stay free while it is hidden (a chart laid out
// at a given width): when the window is shown, its minimum width holds the
// whole bar, and the text goes below the icons.
void KeepToolBarWholeWhenShown(QToolBar* bar);
