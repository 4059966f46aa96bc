/*
 * Sends an edit command to the focused widget by trying each known editor type in turn through
 * qobject_cast, with item views last. The first type that matches carries out the command and ends
 * the chain. Focus anywhere in the source viewer's window is refused, so that the caller handles
 * it there.
 */
#include "ui/shell/FocusedEdit.h"

#include <Qsci/qsciscintilla.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The editors of the program: each has the same five commands.
template <class Editor>
bool Edit(QWidget* focus, TFocusedEdit command) {
    // A failed cast returns false, so the caller goes on to the next editor type.
    auto* editor = qobject_cast<Editor*>(focus);
    if (!editor) return false;
    switch (command) {
        case TFocusedEdit::Undo:
            editor->undo();
            break;
        case TFocusedEdit::Cut:
            editor->cut();
            break;
        case TFocusedEdit::Copy:
            editor->copy();
            break;
        case TFocusedEdit::Paste:
            editor->paste();
            break;
        case TFocusedEdit::SelectAll:
            editor->selectAll();
            break;
    }
    return true;
}

// A list copies its current line, as Qt's lists do themselves.
bool EditList(QWidget* focus, TFocusedEdit command) {
    auto* list = qobject_cast<QAbstractItemView*>(focus);
    // A view without a model counts as no list.
    if (!list || !list->model()) return false;
    // For Undo, Cut and Paste nothing happens, yet true is still returned, so the caller does not
    // act either.
    if (command == TFocusedEdit::SelectAll) list->selectAll();
    const QString current = list->currentIndex().data().toString();
    if (command == TFocusedEdit::Copy && !current.isEmpty())
        QApplication::clipboard()->setText(current);
    return true;
}

}  // namespace

bool EditFocusedWidget(TFocusedEdit command) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window()->objectName() == "TFrmSource") return false;
    // QScintilla's own viewport may hold the focus.
    if (auto* viewport = qobject_cast<QsciScintilla*>(focus->parentWidget());
        viewport && focus == viewport->viewport())
        focus = viewport;
    // The first match wins, and the viewport step above has already turned a QScintilla viewport
    // into its editor.
    return Edit<QsciScintilla>(focus, command) || Edit<QLineEdit>(focus, command) ||
           Edit<QPlainTextEdit>(focus, command) || Edit<QTextEdit>(focus, command) ||
           EditList(focus, command);
}
