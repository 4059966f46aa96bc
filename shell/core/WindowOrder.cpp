/*
 * Computes window frames as plain rectangles. WorkAreaOf trims the screen by a task bar.
 * OrderWindows lays out the main window at the work area's top-left and a column of tool windows
 * below it, with the viewer and charts to the side.
 */
#include "shell/core/WindowOrder.h"

#include <algorithm>

namespace {

constexpr int kMainWidth = 762;
constexpr int kProjectManagerHeight = 302;

bool between(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

QRect WorkAreaOf(const QRect& screen, const std::optional<QRect>& taskBar) {
    QRect work = screen;
    if (!taskBar) return work;
    const QRect& bar = *taskBar;
    const bool leftOutside = bar.left() < screen.left();
    // The branches are tried in order. On a 1024x768 screen, a bar from (-2,740) to (1026,770)
    // passes the first test and the work area ends at 739. A bar from (-2,-2) to (1026,28) fails
    // it and sets the top to 29.
    if (leftOutside && between(bar.top(), screen.top() + 1, screen.bottom()))
        work.setBottom(bar.top() - 1);
    else if (leftOutside && between(bar.bottom(), screen.top(), screen.bottom() - 1))
        work.setTop(bar.bottom() + 1);
    else if (leftOutside && between(bar.right(), screen.left(), screen.right() - 1))
        work.setLeft(bar.right() + 1);
    else if (between(bar.left(), screen.left() + 1, screen.right()) && bar.top() < screen.top())
        work.setRight(bar.left() - 1);
    return work;
}

TWindowOrder OrderWindows(const QRect& work, int mainHeight, bool chartsVisible,
                          int columnMinimum) {
    TWindowOrder order;
    order.Main = QRect(work.left(), work.top(), kMainWidth, mainHeight);
    const int columnWidth = std::max(work.width() < 801 ? 314 : 384, columnMinimum);
    order.ProjectManager =
        QRect(work.left(), order.Main.bottom() + 1, columnWidth, kProjectManagerHeight);
    // Example with work 1024x738 at the origin and mainHeight 100: the project manager spans rows
    // 100 to 401 and below is 336. Coverage spans 402 to 569, and the profile spans 570 to 737,
    // taking any odd pixel.
    const int below = work.bottom() - order.ProjectManager.bottom();
    order.Coverage = QRect(work.left(), order.ProjectManager.bottom() + 1, columnWidth, below / 2);
    order.Profile = QRect(work.left(), order.Coverage.bottom() + 1, columnWidth,
                          work.bottom() - order.Coverage.bottom());
    const int top = order.ProjectManager.top();
    const int height = work.bottom() - top + 1;
    // Without charts, they lie over the left column and the viewer starts at columnWidth. With
    // charts, they take half the width and the viewer starts after them.
    const int chartsWidth = chartsVisible ? work.width() / 2 : columnWidth;
    order.Charts = QRect(work.left(), top, chartsWidth, height);
    const int viewerLeft = work.left() + (chartsVisible ? chartsWidth : columnWidth);
    order.SourceViewer = QRect(viewerLeft, top, work.right() - viewerLeft + 1, height);
    return order;
}
