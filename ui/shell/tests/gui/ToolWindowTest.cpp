/*
 * Drives the key handling of the TFrmChildWin tool-window frame through a subclass holding one
 * list, on the offscreen platform. Keys are sent with QApplication::sendEvent to the list or
 * another child, as a focused widget would get them. The tests cover F5 maximising and restoring,
 * claiming keys at the ShortcutOverride stage, Ctrl+F searching the focused list through a
 * scripted input dialog, and Ctrl+F6 and Ctrl+F4 moving between the visible tool windows.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"

namespace {

// A tool window holding one list of unit names, shown on the offscreen screen.
class ListToolWindow : public TFrmChildWin {
  public:
    // The four names let the searches below tell cases apart: ignoring case, "form" matches only
    // row 1, "UNIT" matches rows 0 and 2, and "nothing" matches none.
    explicit ListToolWindow(const QString& name)
        : TFrmChildWin(nullptr, name), list(new QListWidget(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(list);
        list->addItems({"Unit1", "MainForm", "unit2", "Helpers"});
        resize(300, 200);
    }
    QListWidget* list;
};

// A new QKeyEvent starts out accepted, so it is ignored first; isAccepted afterwards then tells
// whether a handler took the key, which for ShortcutOverride means the window keeps it from the
// shortcuts.
bool sendKey(QWidget* receiver, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(type, key, modifiers);
    event.ignore();
    QApplication::sendEvent(receiver, &event);
    return event.isAccepted();
}

// Sends only the press, no release, and drops the result.
void pressKey(QWidget* receiver, int key, Qt::KeyboardModifiers modifiers = {}) {
    sendKey(receiver, QEvent::KeyPress, key, modifiers);
}

TEST(ToolWindowFrame, F5TogglesMaximisedWithAnyModifiers) {
    ListToolWindow window("KeysWindow");
    window.show();
    pressKey(window.list, Qt::Key_F5);
    EXPECT_TRUE(window.isMaximized());
    pressKey(window.list, Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(window.isMaximized());
}

TEST(ToolWindowFrame, OwnKeysComeBeforeShortcuts) {
    ListToolWindow window("OverrideWindow");
    window.show();
    EXPECT_TRUE(sendKey(window.list, QEvent::ShortcutOverride, Qt::Key_F, Qt::ControlModifier));
    EXPECT_TRUE(sendKey(window.list, QEvent::ShortcutOverride, Qt::Key_F6, Qt::ControlModifier));
    // Ctrl+Q is not one of the window's own keys, so it stays free for a shortcut.
    EXPECT_FALSE(sendKey(window.list, QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier));
}

TEST(ToolWindowFrame, CtrlFOnTheOnlyMatchKeepsItFocused) {
    TScriptedDialogs dialogs;
    ListToolWindow window("SearchWindow");
    window.show();
    window.list->setFocus();
    window.list->setCurrentRow(1);
    dialogs.answerInput(QString("form"));
    pressKey(window.list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(window.list->currentRow(), 1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Search");
    EXPECT_EQ(dialogs.shown()[0].text, "Please enter a search string:");
}

TEST(ToolWindowFrame, CtrlFFocusesAndSelectsTheNextMatch) {
    TScriptedDialogs dialogs;
    ListToolWindow window("SearchNextWindow");
    window.show();
    window.list->setFocus();
    // Makes row 2 current without selecting it; the search starts after it, finds nothing in row 3
    // "Helpers", wraps and stops at row 0 "Unit1" before it would reach "unit2" again.
    window.list->selectionModel()->setCurrentIndex(window.list->model()->index(2, 0),
                                                   QItemSelectionModel::NoUpdate);
    dialogs.answerInput(QString("UNIT"));
    pressKey(window.list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(window.list->currentRow(), 0);
    EXPECT_TRUE(window.list->item(0)->isSelected());
}

TEST(ToolWindowFrame, CtrlFWithoutFocusedItemAndMatchChangesNothing) {
    TScriptedDialogs dialogs;
    ListToolWindow window("NoMatchWindow");
    window.show();
    window.list->setFocus();
    dialogs.answerInput(QString("nothing"));
    pressKey(window.list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(window.list->currentIndex().isValid());
    EXPECT_TRUE(window.list->selectedItems().isEmpty());
}

TEST(ToolWindowFrame, CtrlFOutsideAListAsksNothing) {
    TScriptedDialogs dialogs;
    ListToolWindow window("EditWindow");
    auto* edit = new QLineEdit(&window);
    window.layout()->addWidget(edit);
    window.show();
    edit->setFocus();
    pressKey(edit, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(ToolWindowFrame, CtrlF6AndCtrlF4GoToTheNextVisibleToolWindow) {
    ListToolWindow first("FirstWindow");
    // Never shown, so Ctrl+F6 from the first window passes it over for the third, and Ctrl+F4
    // hiding the third leads back to the first.
    ListToolWindow hidden("HiddenWindow");
    ListToolWindow third("ThirdWindow");
    first.show();
    third.show();
    first.activateWindow();
    // Lets the activation take effect before the key is sent.
    QApplication::processEvents();
    pressKey(first.list, Qt::Key_F6, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &third);

    pressKey(third.list, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(third.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &first);
    EXPECT_FALSE(hidden.isVisible());
}

}  // namespace
