#include "app/tests/LayoutPlacement.h"

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest/QTest>

namespace {

template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// The window's frame as the X server has it, not as Qt believes it: the
// window's outermost ancestor below the root (the window manager's frame),
// or the window itself without a window manager.
QRect serverFrame(const QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window->windowHandle()) return window->frameGeometry();
    xcb_connection_t* connection = x11->connection();
    xcb_window_t outermost = static_cast<xcb_window_t>(window->winId());
    for (;;) {
        const TReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, outermost), nullptr),
            &std::free);
        if (!tree) return window->frameGeometry();
        if (tree->parent == tree->root || tree->parent == XCB_NONE) break;
        outermost = tree->parent;
    }
    const TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, outermost), nullptr),
        &std::free);
    if (!geometry) return window->frameGeometry();
    const int border = 2 * geometry->border_width;
    return {geometry->x, geometry->y, geometry->width + border, geometry->height + border};
}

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
    return serverFrame(window).top() < window->geometry().top();
}

}  // namespace

bool UnderWindowManager() {
    return !qEnvironmentVariableIsEmpty("WK_WINDOW_MANAGER");
}

bool AwaitFrame(QWidget* window) {
    return QTest::qWaitFor([window] { return framed(window); }, 30000);
}

QStringList PlacementFindings(QWidget* window, const QMainWindow& main, const QRect& screen) {
    QStringList findings;
    const QRect frame = serverFrame(window);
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
