// Windows as a user meets them under a window manager (CTest runs this
// program under xvfb-run with openbox): a tool window closed through its
// title bar's close button (the window manager's close request) comes back,
// mapped and with its content, through every command that shows it; a
// message box is as wide as its title needs in the title bar.

#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/tests/support/ProfProjectFixture.h"
#include "ui/views/CallGraphWindow.h"

namespace {

template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name) {
    const TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(Connection(),
                              xcb_intern_atom(Connection(), 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

// The window's outermost ancestor below the root: the window manager's frame.
xcb_window_t FrameOf(const QWidget* window) {
    xcb_window_t outermost = static_cast<xcb_window_t>(window->winId());
    for (;;) {
        const TReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), outermost), nullptr),
            &std::free);
        if (!tree || tree->parent == tree->root || tree->parent == XCB_NONE) return outermost;
        outermost = tree->parent;
    }
}

// Whether the X server shows the window (mapped, and its frame too).
bool ViewableOnServer(const QWidget* window) {
    for (const xcb_window_t id : {static_cast<xcb_window_t>(window->winId()), FrameOf(window)}) {
        const TReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(Connection(),
                                            xcb_get_window_attributes(Connection(), id), nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
    }
    return true;
}

bool Framed(const QWidget* window) {
    return FrameOf(window) != static_cast<xcb_window_t>(window->winId());
}

// What the title bar's close button does: the window manager is asked to
// close the window (_NET_CLOSE_WINDOW) and asks the program in turn.
void CloseByTitleBar(const QWidget* window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = Atom("_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // asked for by the user's own tool
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection())).data;
    xcb_send_event(Connection(), 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(Connection());
}

class ClosedByTitleBar : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "CTest runs this under xvfb-run";
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("WK_WINDOW_MANAGER"))
            << "CTest runs this under openbox";
        for (const char* name : kProfProjectFiles)
            ASSERT_TRUE(QFile::copy(ProfProjectFile(name), folder.filePath(name)));
        // As the program starts: the main window owns the tool windows.
        SetToolWindowOwner(&main);
        main.AttachProjectManager(project);
        main.QWidget::show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }

    void TearDown() override { SetToolWindowOwner(nullptr); }

    QTemporaryDir folder;
    TScriptedDialogs scripted;
    TFrmMainWickamNormal main;
    TFrmProject* project = new TFrmProject(&main, main.PasPPrint1, {});
};

// The call graph closed through its title bar comes back through the menu
// command (its tool button's), through Ctrl+Shift+G in the main window (where
// the focus goes when the graph closes) and in the project manager, and again
// after a further close, each time mapped by the X server and with the
// project's classes in it.
TEST_F(ClosedByTitleBar, TheCallGraphComesBackWithItsContentThroughEveryCommand) {
    main.LoadSourceFile(folder.filePath("ProfProject.dpr").toStdString());
    ASSERT_NE(main.ProjectManagerWindow(), nullptr);
    QAction* command = main.Menu.item("CallGraph1");
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    TFrmCallGraph* graph = FrmCallGraphIfExists();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([graph] { return Framed(graph) && ViewableOnServer(graph); }, 5000));
    const int classes = graph->CBClasses->count();
    ASSERT_GT(classes, 1) << "the project's classes and (all)";

    // Ctrl+Shift+G, typed while `window` is active.
    const auto pressCtrlShiftG = [](QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", "ctrl+shift+g"}), 0)
            << "xdotool (tools/setup installs it)";
    };
    const std::function<void()> shows[] = {
        [command] { command->trigger(); },
        [&] { pressCtrlShiftG(&main); },
        [&] { pressCtrlShiftG(main.ProjectManagerWindow()); },
        [command] { command->trigger(); },
    };
    int round = 0;
    for (const auto& show : shows) {
        SCOPED_TRACE("round " + std::to_string(++round));
        CloseByTitleBar(graph);
        ASSERT_TRUE(QTest::qWaitFor([graph] { return !graph->isVisible(); }, 5000))
            << "the window manager's close request reached the window";
        QTest::qWait(100);
        show();
        ASSERT_EQ(FrmCallGraphIfExists(), graph);
        EXPECT_TRUE(QTest::qWaitFor(
            [graph] { return graph->isVisible() && ViewableOnServer(graph); }, 5000))
            << "visible " << graph->isVisible();
        EXPECT_FALSE(graph->isMinimized());
        EXPECT_EQ(graph->CBClasses->count(), classes);
    }
}

// The title the window manager has for the window (_NET_WM_NAME, UTF-8).
QString TitleOnServer(const QWidget* window) {
    const TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            Connection(),
            xcb_get_property(Connection(), 0, static_cast<xcb_window_t>(window->winId()),
                             Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 1024),
            nullptr),
        &std::free);
    if (!reply) return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

// The window's place in its frame and the frame's width, as the X server has them.
struct TFrameFigures {
    int TitleBarHeight = 0;
    int FrameWidth = 0;
};
TFrameFigures FrameFiguresOf(const QWidget* window) {
    TFrameFigures figures;
    const auto geometry = [](xcb_window_t id) {
        return TReply<xcb_get_geometry_reply_t>(
            xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), id), nullptr),
            &std::free);
    };
    const xcb_window_t frame = FrameOf(window);
    const auto outer = geometry(frame);
    const xcb_window_t client = static_cast<xcb_window_t>(window->winId());
    const TReply<xcb_translate_coordinates_reply_t> inFrame(
        xcb_translate_coordinates_reply(
            Connection(), xcb_translate_coordinates(Connection(), client, frame, 0, 0), nullptr),
        &std::free);
    if (!outer || !inFrame) return figures;
    figures.TitleBarHeight = inFrame->dst_y;
    figures.FrameWidth = outer->width + 2 * outer->border_width;
    return figures;
}

// The scope check of a clean unit tells so in a message box whose title bar
// shows its whole title: the frame is at least as wide as the title in the
// window manager's face (openbox's "sans" bold 8 pt) with its window-menu
// icon and its three buttons, each as wide as the title bar is high.
TEST(MessageBoxUnderWindowManager, TheTitleIsNotCut) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "CTest runs this under xvfb-run";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("WK_WINDOW_MANAGER"))
        << "CTest runs this under openbox";
    QGuiApplication::setApplicationDisplayName("Brindlewick");
    QTemporaryDir folder;
    const QString unit = folder.filePath("clean.pas");
    {
        QFile file(unit);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("unit clean;\ninterface\nimplementation\nend.\n");
    }
    TFrmMainWickamNormal main;
    main.PasPPrint1.Options.OverwritePAS = true;
    main.QWidget::show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QString text, title;
    TFrameFigures figures;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !Framed(box) || !ViewableOnServer(box)) return;
        look.stop();
        QTest::qWait(200);  // the window manager's last answer to the box's size
        text = box->text();
        title = TitleOnServer(box);
        figures = FrameFiguresOf(box);
        box->accept();
    });
    look.start(20);
    // As the scope check of a clean unit tells it.
    TQtDialogService().information(&main, "Information", "No scope errors found.");
    EXPECT_EQ(text, "No scope errors found.");
    ASSERT_TRUE(title.startsWith("Information")) << title.toStdString();
    EXPECT_TRUE(title.contains("Brindlewick")) << title.toStdString();
    QFont face("Sans", 8, QFont::Bold);
    const int needed = QFontMetrics(face).horizontalAdvance(title) + 4 * figures.TitleBarHeight;
    EXPECT_GT(figures.TitleBarHeight, 0);
    EXPECT_GE(figures.FrameWidth, needed)
        << "title \"" << title.toStdString() << "\", title bar " << figures.TitleBarHeight;
}

}  // namespace
