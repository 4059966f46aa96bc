#pragma once
// The edit keys of the main menu (Undo, Cut, Copy, Paste, and the desktop's
// Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V beside them) act in every window of the
// program. They belong to the editor or list that has the focus; only when
// the focus is in the source viewer or in no editor or list do they go to
// the source viewer. Ctrl+A (Next Branch) selects all in such an editor or
// list in the same way.

enum class TFocusedEdit { Undo, Cut, Copy, Paste, SelectAll };

// Carries out `command` in the focused editor or list outside the source
// viewer ("TFrmSource"); false when there is none, so the caller acts. A
// list copies its current line; it has nothing to undo, cut or paste.
bool EditFocusedWidget(TFocusedEdit command);
