/*
 * Implements the frame shared by all tool windows. Each window adds itself to a file-wide list
 * when built and leaves it when destroyed, and that creation order is what Ctrl+F6 and Ctrl+F4
 * walk through. Each window filters the key events of the whole application and keeps only those
 * aimed at a widget inside itself. It sends those either to a mnemonic target or to handleKey,
 * which derived windows extend through the virtual ownsKey/handleKey pair. The frame's texts come
 * from one word list, loaded once and read in the current language.
 */
#include "ui/kit/ToolWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "shell/core/Language.h"
#include "shell/core/ListSearch.h"
#include "shell/core/WordList.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/Mnemonics.h"

namespace {

// Kept in creation order: the constructor appends and the destructor removes, so the list holds
// only windows not yet destroyed.
QList<TFrmChildWin*> liveToolWindows;
// A QPointer reads nullptr once the owner widget is destroyed, instead of dangling.
QPointer<QWidget> toolWindowOwner;

const TWordList& frameWords() {
    // Loaded on first use and kept for the program's life; the language is picked at each lookup,
    // so a language switch needs no reload.
    static const TWordList words = TWordList::load("TFrmChildWin");
    return words;
}

QString frameText(const char* key) {
    return frameWords().GetText(key, LanguageSwitch().current());
}

// Collects the column-0 text of each row directly under the view's root, in model order, so index
// i of the result is model row i and a hit maps straight back to a model index.
QStringList rowCaptions(const QAbstractItemView& view) {
    QStringList captions;
    const QAbstractItemModel* model = view.model();
    const QModelIndex root = view.rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        captions.append(model->index(row, 0, root).data().toString());
    }
    return captions;
}

}  // namespace

TFrmChildWin::TFrmChildWin(QWidget* owner, const QString& formName) : QWidget(owner, Qt::Tool) {
    setObjectName(formName);
    liveToolWindows.append(this);
    // The frame's keys must be seen before the focused control and before any
    // application-wide shortcut, so the window watches the key events of the
    // whole application and keeps those that are meant for itself.
    qApp->installEventFilter(this);
}

TFrmChildWin::~TFrmChildWin() {
    liveToolWindows.removeOne(this);
}

const QList<TFrmChildWin*>& TFrmChildWin::toolWindows() {
    return liveToolWindows;
}

void TFrmChildWin::toggleMaximized() {
    if (isMaximized()) {
        showNormal();
    } else {
        showMaximized();
    }
}

void TFrmChildWin::activateNextToolWindow() {
    const qsizetype own = liveToolWindows.indexOf(this);
    const qsizetype count = liveToolWindows.size();
    // Trace: with windows A, B, C (count 3) and this one B (own 1), steps 1 and 2 look at C, then
    // A; the loop stops before step 3, which would come back to B. With only one window it does
    // nothing.
    for (qsizetype step = 1; step < count; ++step) {
        TFrmChildWin* candidate = liveToolWindows[(own + step) % count];
        if (candidate->isVisible()) {
            candidate->raise();
            candidate->activateWindow();
            return;
        }
    }
}

void TFrmChildWin::GenericFind() {
    // Only a focused item view with a model is searched; focus on a line edit or button leaves the
    // call doing nothing.
    auto* view = qobject_cast<QAbstractItemView*>(focusWidget());
    if (!view || !view->model()) return;
    const auto text =
        Dialogs().input(this, frameText("@searchcaption"), frameText("@searchprompt"));
    // nullopt means the input box was cancelled.
    if (!text) return;
    const QModelIndex current = view->currentIndex();
    // Only a current row lying directly under the view's root is passed as the search start;
    // otherwise -1 is passed.
    const int focused =
        current.isValid() && current.parent() == view->rootIndex() ? current.row() : -1;
    const int hit = FindNextCaption(rowCaptions(*view), focused, *text);
    if (hit < 0) return;
    const QModelIndex found = view->model()->index(hit, 0, view->rootIndex());
    QItemSelectionModel* selection = view->selectionModel();
    // NoUpdate moves the current index without changing the selection, so a selection the user
    // made stays; the found row is selected only when nothing is.
    selection->setCurrentIndex(found, QItemSelectionModel::NoUpdate);
    if (!selection->hasSelection()) {
        selection->select(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    view->scrollTo(found);
}

bool TFrmChildWin::ownsKey(QKeyCombination key) const {
    // F5 counts with any modifiers, the other keys only with exactly Ctrl, so Ctrl+Shift+F is not
    // the frame's.
    if (key.key() == Qt::Key_F5) return true;
    if (key.keyboardModifiers() != Qt::ControlModifier) return false;
    return key.key() == Qt::Key_F || key.key() == Qt::Key_F4 || key.key() == Qt::Key_F6;
}

void TFrmChildWin::handleKey(QKeyCombination key) {
    switch (key.key()) {
        case Qt::Key_F5:
            toggleMaximized();
            break;
        case Qt::Key_F:
            GenericFind();
            break;
        case Qt::Key_F4:
            // The close is queued, so this window is not closed while its own event filter is
            // still running; the next window is activated at once.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            activateNextToolWindow();
            break;
        case Qt::Key_F6:
            activateNextToolWindow();
            break;
        default:
            break;
    }
}

bool TFrmChildWin::eventFilter(QObject* watched, QEvent* event) {
    // The same key comes through twice, first as ShortcutOverride and then as KeyPress. The
    // override is accepted so that no shortcut takes the key, and only the KeyPress acts; acting
    // on both would run the command twice.
    const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
    if (!shortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Because the filter sits on qApp, every tool window sees every event; this keeps only events
    // whose target is inside this window, so two windows never answer the same key.
    if (!widget || widget->window() != this) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const QKeyCombination key = keyEvent->keyCombination();
    // The window's own Alt keys come before the main window's menu, which Qt
    // offers them to as well while a tool window is active.
    QWidget* mnemonic = ownsKey(key) ? nullptr : MnemonicTarget(this, key);
    // When a combination is both a frame key and a mnemonic, the frame key wins, since the
    // mnemonic was not looked up.
    if (!mnemonic && !ownsKey(key)) return false;
    // Accepting the override turns a would-be shortcut into a key press for us.
    keyEvent->accept();
    if (shortcutOverride) return true;
    if (mnemonic)
        ActivateMnemonic(mnemonic);
    else
        handleKey(key);
    return true;
}

QWidget* ToolWindowOwner() {
    return toolWindowOwner;
}

void SetToolWindowOwner(QWidget* owner) {
    toolWindowOwner = owner;
}
