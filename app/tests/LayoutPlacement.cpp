/*
 * Judges where a shown window stands on an X server, with or without a window manager.
 * FrameOnServer climbs the X window tree to the outermost ancestor below the root and reads its
 * geometry, so a frame added by a window manager counts. PlacementFindings compares that frame
 * with the screen and with the main window's menu and tool bars. framed and AwaitFrame tell
 * whether the window has been framed, and HasStoredPlace reads saved coordinates to exempt dialogs
 * the user placed.
 */
#include "app/tests/LayoutPlacement.h"

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest/QTest>

#include "platform/QSettingsStore.h"
#include "ui/kit/FormPlacement.h"

namespace {

// Replies from xcb are allocated for the caller, and this owner releases them with std::free.
template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

QRect FrameOnServer(const QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without the X11 interface or a native window, Qt's own frame geometry is returned. The same
    // fallback applies when any query below fails.
    if (!x11 || !window->windowHandle()) return window->frameGeometry();
    xcb_connection_t* connection = x11->connection();
    xcb_window_t outermost = static_cast<xcb_window_t>(window->winId());
    // Each round asks the server for the current window's parent. The loop stops at a window whose
    // parent is the root or none, which is the window manager's frame when one runs.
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
    // X geometry excludes the border, so twice its width is added: a 500x300 window with a 1 px
    // border gives 502x302.
    const int border = 2 * geometry->border_width;
    return {geometry->x, geometry->y, geometry->width + border, geometry->height + border};
}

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
    // A frame whose top lies above the client area's top shows that a title bar was added above
    // the window.
    return FrameOnServer(window).top() < window->geometry().top();
}

}  // namespace

bool HasStoredPlace(const QWidget* window) {
    // Only windows with a direct TFrmSize child keep a placement. A stored position of 0,0 reads
    // the same as none.
    if (!window->findChild<TFrmSize*>(QString(), Qt::FindDirectChildrenOnly)) return false;
    const TQSettingsStore settings(window->objectName());
    return settings.ReadInteger("x") || settings.ReadInteger("y");
}

bool UnderWindowManager() {
    return !qEnvironmentVariableIsEmpty("WK_WINDOW_MANAGER");
}

bool AwaitFrame(QWidget* window) {
    // Polls for up to 30 seconds.
    return QTest::qWaitFor([window] { return framed(window); }, 30000);
}

QStringList PlacementFindings(QWidget* window, const QMainWindow& main, const QRect& screen) {
    QStringList findings;
    const QRect frame = FrameOnServer(window);
    if (!screen.contains(frame))
        findings << QString("%1: its frame %2 reaches outside the screen %3")
                        .arg(named(window), shown(frame), shown(screen));
    // A frameless window (the tours' tutor) is dragged by its face.
    if (UnderWindowManager() && !(window->windowFlags() & Qt::FramelessWindowHint) &&
        !framed(window))
        findings << QString("%1: the window manager gave it no title bar").arg(named(window));
    // A dialog the user put somewhere himself stays there.
    if (window == &main || (window->isModal() && HasStoredPlace(window))) return findings;
    // The menu bar is always checked; tool bars count only when visible and inside the main window
    // itself.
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
