#pragma once
// Where a person finds a window on a desktop: its frame, title bar included,
// on the screen (so it can be dragged by its title), and every window and
// dialog beside the main window, not over its menu and tool bar (which it
// would hide). The
// frame is the window manager's: the test runs with one (WK_WINDOW_MANAGER
// names it) and without.

#include <QRect>
#include <QStringList>

class QMainWindow;
class QWidget;

// The window's frame as the X server has it, not as Qt believes it: the
// window's outermost ancestor below the root (the window manager's frame),
// or the window itself without a window manager.
QRect FrameOnServer(const QWidget* window);

// Whether the test runs under a window manager, which frames every window.
bool UnderWindowManager();

// Waits until the window manager has framed `window`; false when it did not.
bool AwaitFrame(QWidget* window);

// Whether the settings hold a placement for `window`, which keeps one.
bool HasStoredPlace(const QWidget* window);

// The findings on the placement of the shown `window` on a screen whose
// available area is `screen`: a frame off the screen, no title bar under a
// window manager, and the main window's menu or tool bar covered (by any
// window but a dialog the user placed there himself: one with a stored
// placement).
QStringList PlacementFindings(QWidget* window, const QMainWindow& main, const QRect& screen);
