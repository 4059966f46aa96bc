#pragma once
// The search of a tool window's list (Ctrl+F): which item's caption holds a
// text, looking at each item at most once, from the item after the focused one
// and wrapping to the first.

#include <QStringList>

// The index of the first caption after `focused` (-1: none focused, so the walk
// starts at the first item) that contains `text` without regard to case; the
// focused item itself comes last. -1 when no caption matches.
int FindNextCaption(const QStringList& captions, int focused, const QString& text);
