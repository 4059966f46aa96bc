/*
 * The window side of idehost: it shows what the host holds and passes on what the person chooses.
 * Each IHostUi call from the host either mirrors host state into widgets or asks the person
 * something. Menu changes rebuild the whole Qt menu bar from the host's item tree, and a chosen
 * action hands only the item's name back to the host. Editor text goes to the host just before a
 * click, and only when the person changed it; after a reload the host's text replaces the pane.
 */
#include "ideplugin/host/HostWindow.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>

namespace {

// Width comes from the first row and each character becomes one pixel; anything but 'X' or '.'
// keeps the transparent fill. The image is then doubled, so 16 rows of 16 give a 32x32 cursor,
// which is why ShowCursor doubles the hot spot as well.
QPixmap cursorPixmap(const THostCursor& cursor) {
    const int height = static_cast<int>(cursor.rows.size());
    const int width = height ? static_cast<int>(cursor.rows.front().size()) : 0;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QChar pixel = cursor.rows[y].at(x);
            if (pixel == 'X') image.setPixelColor(x, y, Qt::black);
            if (pixel == '.') image.setPixelColor(x, y, Qt::white);
        }
    return QPixmap::fromImage(image.scaled(width * 2, height * 2));
}

}  // namespace

// MenuChanged only queues the build, so the menu bar is filled once the event loop runs.
THostWindow::THostWindow() : Editor(new QPlainTextEdit(this)) {
    setWindowTitle("idehost");
    Editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(Editor);
    resize(900, 640);
    MenuChanged();
    ShowCurrentFile();
}

THostWindow::~THostWindow() {
    // The experts go while the window's menu and editor still exist.
    Plugin_.Unload();
}

void THostWindow::LoadPlugin(const QString& path) {
    if (Plugin_.Load(path))
        statusBar()->showMessage("Loaded " + path);
    else
        QMessageBox::warning(this, "idehost", "Cannot load " + path + ":\n" + Plugin_.ErrorText());
}

void THostWindow::OpenFile(const QString& path) {
    if (!Host_.OpenFile(path)) QMessageBox::warning(this, "idehost", "Cannot open " + path);
    EditorReloaded();
}

void THostWindow::ShowCurrentFile() {
    setWindowTitle(Host_.CurrentFile().isEmpty() ? "idehost" : "idehost - " + Host_.CurrentFile());
}

// Items with children become submenus and the others become actions; each object name is the
// item's name, so a test can find "WKItemF" with findChild.
void THostWindow::FillMenu(QWidget* menu, const THostMenuItem& item) {
    for (const auto& child : item.Children()) {
        const QString name = child->Name();
        if (!child->Children().empty()) {
            auto* submenu = new QMenu(child->Caption(), menu);
            submenu->setObjectName(name);
            FillMenu(submenu, *child);
            if (auto* bar = qobject_cast<QMenuBar*>(menu))
                bar->addMenu(submenu);
            else
                static_cast<QMenu*>(menu)->addMenu(submenu);
            continue;
        }
        auto* action = new QAction(child->Caption(), menu);
        action->setObjectName(name);
        // An empty shortcut gives an empty key sequence, which means no shortcut.
        action->setShortcut(QKeySequence(child->ShortCut()));
        action->setEnabled(child->Enabled());
        // The lambda captures the name, not the item: by the time of the click the tree may have
        // been rebuilt, and Host_.Click looks the item up afresh, doing nothing when it is gone.
        connect(action, &QAction::triggered, this, [this, name] {
            // What the user typed reaches the file with the next save; an
            // untouched pane leaves the text as read (line breaks included).
            if (Editor->document()->isModified()) Host_.SetEditorText(Editor->toPlainText());
            Host_.Click(name);
        });
        menu->addAction(action);
    }
}

void THostWindow::MenuChanged() {
    // Rebuilt later: the item that changed the menu may be running its click.
    QMetaObject::invokeMethod(
        this,
        [this] {
            menuBar()->clear();
            // clear() only takes the actions away; the old submenus stay children of the bar until
            // deleted here, and findChild would still find them.
            qDeleteAll(menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
            FillMenu(menuBar(), Host_.MenuBar());
        },
        Qt::QueuedConnection);
}

void THostWindow::EditorReloaded() {
    Editor->setPlainText(Host_.EditorText());
    // Marked unchanged, so the next menu click keeps the host's text as read instead of the pane's
    // copy, whose line breaks may differ.
    Editor->document()->setModified(false);
    ShowCurrentFile();
}

TIdeAnswer THostWindow::MessageBox(const QString& text, const QString& caption, unsigned flags) {
    // Error wins over information when both flags are set.
    const QMessageBox::Icon icon = flags & mbIconError         ? QMessageBox::Critical
                                   : flags & mbIconInformation ? QMessageBox::Information
                                                               : QMessageBox::NoIcon;
    QMessageBox box(icon, caption, text,
                    flags & mbYesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return TIdeAnswer::Yes;
        case QMessageBox::No:
            return TIdeAnswer::No;
        default:
            // Any other result, a plain OK included, maps to Ok.
            return TIdeAnswer::Ok;
    }
}

void THostWindow::ShowCursor(const THostCursor* cursor) {
    // Qt stacks override cursors; popping the previous one first keeps at most one pushed, and
    // CursorShown records whether one is.
    if (CursorShown) QApplication::restoreOverrideCursor();
    CursorShown = cursor != nullptr;
    if (cursor)
        QApplication::setOverrideCursor(
            QCursor(cursorPixmap(*cursor), cursor->hotX * 2, cursor->hotY * 2));
}

TIdeWindow THostWindow::ForegroundWindow() {
    // 0 when neither this window nor its editor has the focus, e.g. another application is active.
    if (!isActiveWindow()) return 0;
    return Editor->hasFocus() ? TIdeHost::kEditorWindow : TIdeHost::kMainWindow;
}

void THostWindow::SetForegroundWindow(TIdeWindow window) {
    raise();
    activateWindow();
    // For the main window the focus stays where it was inside the window.
    if (window == TIdeHost::kEditorWindow) Editor->setFocus();
}

// Names not handled here, such as the gallery item, do nothing.
void THostWindow::IdeCommand(const QString& itemName) {
    if (itemName == "FileOpenItem") {
        const QString path = QFileDialog::getOpenFileName(this, "Open");
        if (!path.isEmpty()) OpenFile(path);
    } else if (itemName == "FileSaveItem") {
        // With no current file there is nothing to save and no call is made.
        if (!Host_.CurrentFile().isEmpty()) Host_.SaveFile(Host_.CurrentFile().toStdString());
    } else if (itemName == "PluginLoadItem") {
        const QString path =
            QFileDialog::getOpenFileName(this, "Load Plug-in", {}, "Plug-ins (*.so)");
        if (!path.isEmpty()) LoadPlugin(path);
    } else if (itemName == "PluginUnloadItem") {
        Plugin_.Unload();
    } else if (itemName == "FileExitItem") {
        close();
    } else if (itemName == "HelpAboutItem") {
        QMessageBox::about(this, "idehost",
                           "idehost plays an IDE for an expert plug-in library: it loads the "
                           "library, offers it the IDE's services and shows what it adds.");
    }
}
