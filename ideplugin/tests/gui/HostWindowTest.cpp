// idehost's interactive window with a plug-in and the real server: the menu
// shows the plug-in's submenu, choosing Format through it reformats the file
// and the editor pane shows the reloaded text; unloading takes the submenu
// away. An image of the window with the submenu open goes to
// <temp>/wickam-ideplugin-shots (on a real display, the whole screen).

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>

#include "ideplugin/host/HostWindow.h"
#include "ideplugin/tests/support/HostSession.h"

namespace {

const QByteArray kUnit =
    "unit Crowded; interface procedure P; implementation procedure P;"
    " begin if true then P; end; end.";

// Lets the window (and its pop-up menus) paint for `milliseconds`.
void letPaint(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

class HostWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The window uses the display the test has, else the offscreen
        // platform; the server always runs offscreen (the sandbox's setting).
        if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "wk_ideplugin_gui_tests";
        static char* argv[] = {name, nullptr};
        Application = new QApplication(argc, argv);
        Sandbox = new TWickamSandbox;
        SetInstalled(*Sandbox, WK_WICKAM_BINARY);
    }
    static void TearDownTestSuite() {
        KillWindowProcesses();
        delete Sandbox;
        delete Application;
    }

    static QApplication* Application;
    static TWickamSandbox* Sandbox;
};
QApplication* HostWindow::Application = nullptr;
TWickamSandbox* HostWindow::Sandbox = nullptr;

TEST_F(HostWindow, FormatThroughTheMenuReloadsTheEditor) {
    const QString file = Sandbox->writeFile("Crowded.pas", kUnit);
    THostWindow window;
    window.resize(1024, 640);
    window.show();
    window.LoadPlugin(WK_PLUGIN_idelink7);
    window.OpenFile(file);
    QApplication::processEvents();
    auto* editor = window.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->toPlainText().toUtf8(), kUnit);

    auto* tools = window.menuBar()->findChild<QMenu*>("ToolsMenu");
    auto* wickam = window.menuBar()->findChild<QMenu*>("WKItemMain");
    auto* format = window.menuBar()->findChild<QAction*>("WKItemF");
    ASSERT_TRUE(tools && wickam && format);
    EXPECT_EQ(tools->actions().indexOf(wickam->menuAction()), 2) << "after the gallery item";
    QStringList captions;
    for (const QAction* action : wickam->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"&Setup", "&Nassi Chart", "&Format"}));
    EXPECT_EQ(format->shortcut(), QKeySequence("Ctrl+Shift+F"));

    format->trigger();
    QApplication::processEvents();
    const QByteArray formatted = ContentOf(file);
    EXPECT_NE(formatted, kUnit);
    EXPECT_EQ(window.Host().EditorText().toUtf8(), formatted) << "the editor holds the file";
    EXPECT_EQ(editor->toPlainText().toUtf8(), QByteArray(formatted).replace("\r\n", "\n"))
        << "the pane shows it (with the line breaks that a text pane has)";

    tools->popup(window.mapToGlobal(window.menuBar()->geometry().bottomLeft()));
    letPaint(100);
    wickam->popup(tools->geometry().topRight() +
                  QPoint(0, tools->actionGeometry(wickam->menuAction()).top()));
    letPaint(200);
    const QString folder = QDir::temp().filePath("wickam-ideplugin-shots");
    QDir().mkpath(folder);
    const QPixmap shot = QGuiApplication::platformName() == "offscreen"
                             ? window.grab()
                             : window.screen()->grabWindow(0);
    EXPECT_TRUE(shot.save(folder + "/idehost-format.png"));
    wickam->hide();
    tools->hide();

    window.Plugin().Unload();
    QApplication::processEvents();
    EXPECT_FALSE(window.menuBar()->findChild<QMenu*>("WKItemMain")) << "the submenu went";
    EXPECT_TRUE(WaitForWindow("TFrmMainWickam", false)) << "the server was closed";
}

}  // namespace
