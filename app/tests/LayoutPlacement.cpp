#include "app/tests/LayoutPlacement.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest/QTest>

namespace {

QString named(const QWidget* window) {
    return QString("%1 (%2)").arg(window->objectName(), window->windowTitle());
}

QString shown(const QRect& rect) {
    return QString("(%1,%2) %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Where `widget` is on the screen.
QRect onScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

bool framed(const QWidget* window) {
    return window->frameGeometry().top() < window->geometry().top();
}

}  // namespace

bool UnderWindowManager() {
    return !qEnvironmentVariableIsEmpty("WK_WINDOW_MANAGER");
}

bool AwaitFrame(QWidget* window) {
    return QTest::qWaitFor([window] { return framed(window); }, 5000);
}

QStringList PlacementFindings(QWidget* window, const QMainWindow& main, const QRect& screen) {
    QStringList findings;
    const QRect frame = window->frameGeometry();
    if (!screen.contains(frame))
        findings << QString("%1: its frame %2 reaches outside the screen %3")
                        .arg(named(window), shown(frame), shown(screen));
    // A frameless window (the tours' tutor) is dragged by its face.
    if (UnderWindowManager() && !(window->windowFlags() & Qt::FramelessWindowHint) &&
        !framed(window))
        findings << QString("%1: the window manager gave it no title bar").arg(named(window));
    if (window == &main || window->isModal()) return findings;
    QList<const QWidget*> commands{main.menuBar()};
    for (const QToolBar* bar : main.findChildren<QToolBar*>())
        if (bar->window() == &main && bar->isVisible()) commands << bar;
    for (const QWidget* bar : commands)
        if (frame.intersects(onScreen(bar)))
            findings << QString("%1: its frame %2 covers the main window's %3 at %4")
                            .arg(named(window), shown(frame),
                                 bar == main.menuBar() ? "menu" : "tool bar", shown(onScreen(bar)));
    return findings;
}
