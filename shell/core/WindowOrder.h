#pragma once
// Options > Order Windows without widgets: the work area left by a task bar,
// and the places of the main window and the tool windows in it (a column of
// the project manager, the coverage and the profile window on the left, the
// source viewer to their right, the structure charts beside or over it).

#include <optional>

#include <QRect>

// The screen less a task bar along one of its edges. `taskBar` is the task
// bar's rectangle (it may reach over the screen's edges): left of the screen
// and with its top inside it, the bar is at the bottom; with its bottom inside,
// at the top; with its right edge inside, on the left; starting inside the
// screen and above its top, on the right.
QRect WorkAreaOf(const QRect& screen, const std::optional<QRect>& taskBar);

struct TWindowOrder {
    QRect Main;
    QRect ProjectManager;
    QRect Coverage;
    QRect Profile;
    QRect SourceViewer;
    QRect Charts;
};

// The windows' frames in `work`; `mainHeight` is the main window's own
// height, `chartsVisible` whether the structure-chart window shows.
// `columnMinimum`: the left column is at least this wide (the project
// manager's whole tool bar).
TWindowOrder OrderWindows(const QRect& work, int mainHeight, bool chartsVisible,
                          int columnMinimum = 0);
