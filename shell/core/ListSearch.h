#pragma once
// The search of a tool window's list (Ctrl+F): which item's caption holds a
// text, looking at each item at most once, from the item after the focused one
// and wrapping to the first.

#include <QStringList>

// The index of the first caption after `focused` (-1: none focused, so the walk
// starts at the first item) that contains `text` without regard to case; the
// focused item itself comes last. -1 when no caption matches.
int FindNextCaption(const QStringList& captions, int focused, const QString& text);

// The find of a data grid (TMyFind): the first row after `current` (before it
// when `down` is false) whose value holds `text` (equals it with
// `wholeWord`), letter case ignored unless `matchCase`. -1 at the end: the
// search does not wrap.
int FindNextRow(const QStringList& values, int current, const QString& text, bool down = true,
                bool wholeWord = false, bool matchCase = false);
