// The main window's edit commands on the source viewer and Paste as.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "engine/Trace.h"
#include "ui/shell/FocusedEdit.h"
#include "ui/shell/MainWindow.h"

namespace {

// True only when the clipboard holds non-empty plain text. Both Paste and the Paste as items are
// enabled from this one test.
bool clipboardHoldsText() {
    return !QApplication::clipboard()->text().isEmpty();
}

}  // namespace

// A table maps each Edit menu item name to a viewer command, and each lambda captures its command
// by value. The Paste as items pass their kind instead. Because the Edit menu's aboutToShow calls
// UpdateEditMenu, enabled states are worked out just before the menu opens.
void TFrmMainWickamNormal::ConnectEditCommands() {
    using TEdit = ISourceViewer::TEdit;
    const struct {
        const char* Item;
        TEdit Command;
    } edits[] = {
        {"Undo1", TEdit::Undo},           {"Cut1", TEdit::Cut},           {"Copy1", TEdit::Copy},
        {"Paste1", TEdit::Paste},         {"Delete1", TEdit::Delete},     {"Find1", TEdit::Find},
        {"FindAgain1", TEdit::FindAgain}, {"GotoLine1", TEdit::GotoLine},
    };
    for (const auto& edit : edits)
        connect(Menu.item(edit.Item), &QAction::triggered, this,
                [this, command = edit.Command] { EditCommand(command); });
    connect(Menu.item("File2"), &QAction::triggered, this, [this] { PasteAs(TPasteAs::File); });
    connect(Menu.item("Procedure1"), &QAction::triggered, this,
            [this] { PasteAs(TPasteAs::Procedure); });
    connect(Menu.item("Block1"), &QAction::triggered, this, [this] { PasteAs(TPasteAs::Block); });
    connect(Menu.Menus.value("Edit1"), &QMenu::aboutToShow, this, [this] { UpdateEditMenu(); });
}

// Undo, Cut, Copy and Paste are first offered to the focused widget, and the method returns as
// soon as EditFocusedWidget reports that it handled one. Those four when it did not, and Delete,
// Find, FindAgain and GotoLine always, go to the source viewer's active editor.
void TFrmMainWickamNormal::EditCommand(ISourceViewer::TEdit command) {
    using TEdit = ISourceViewer::TEdit;
    static const std::pair<TEdit, TFocusedEdit> kFocused[] = {{TEdit::Undo, TFocusedEdit::Undo},
                                                              {TEdit::Cut, TFocusedEdit::Cut},
                                                              {TEdit::Copy, TFocusedEdit::Copy},
                                                              {TEdit::Paste, TFocusedEdit::Paste}};
    for (const auto& [edit, focused] : kFocused)
        if (edit == command && EditFocusedWidget(focused)) return;
    SourceViewer->Edit(command);
}

void TFrmMainWickamNormal::UpdateEditMenu() {
    // With no viewer, or in server mode, nothing is changed and the items keep their last states.
    if (!SourceViewer || ServerMode) return;
    const ISourceViewer::TEditState state = SourceViewer->EditState();
    const bool text = clipboardHoldsText();
    Menu.item("PasteAs1")->setEnabled(text);
    for (const char* item : {"File2", "Procedure1", "Block1"})
        Menu.item(item)->setEnabled(text);
    // The Paste as items depend only on the clipboard. The editor items are left untouched while
    // no editor is active.
    if (!state.HasEditor) return;
    Menu.item("Paste1")->setEnabled(text);
    Menu.item("Undo1")->setEnabled(state.CanUndo);
    for (const char* item : {"Cut1", "Copy1", "Delete1"})
        Menu.item(item)->setEnabled(state.HasSelection);
}

void TFrmMainWickamNormal::PasteAs(TPasteAs kind) {
    // kTrace is indexed by the kind's integer value, so its order has to follow the enumerators of
    // TPasteAs.
    static const char* const kTrace[] = {"File2", "Procedure1", "Block1"};
    NoteLastAction(kTrace[static_cast<int>(kind)]);
    if (!SourceViewer) {
        NotAvailableFor(kTrace[static_cast<int>(kind)]);
        return;
    }
    const QString clipboard = QApplication::clipboard()->text();
    // A trailing newline is added where missing, so that the closing "begin" or "end." starts its
    // own line. For example, "x := 1;" becomes "x := 1;\n", and empty text stays empty.
    const QString body =
        clipboard.isEmpty() || clipboard.endsWith('\n') ? clipboard : clipboard + "\n";
    // File pastes the clipboard unchanged, without the added newline.
    QString text = clipboard;
    // For example, the clipboard text "procedure P; begin end;" becomes "Program Dummy;\nprocedure
    // P; begin end;\n\nbegin\nend.".
    if (kind == TPasteAs::Procedure) text = "Program Dummy;\n" + body + "\nbegin\nend.";
    if (kind == TPasteAs::Block) text = "Program Dummy;\nbegin\n" + body + "end.";
    SourceViewer->NewFileWithText(text);
    UpdateMenuState();
}
