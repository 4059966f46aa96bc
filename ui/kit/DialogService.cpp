/*
 * Implements the dialog services behind Dialogs(). A global pointer selects the service given to
 * SetDialogService, and otherwise a static TQtDialogService is used. The Qt service shows modal
 * boxes through ShowMessageBox, which widens each box so its title is not cut. The server service
 * answers at once, logging each message and collecting its text for the request's answer.
 * CloseDialogsOnEscape installs an application-wide filter that forwards Escape from a dialog's
 * control to the dialog itself.
 */
#include "ui/kit/DialogService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

#include "shell/core/RequestMessages.h"

namespace {

// Not owned. TServerDialogService sets it while it lives, and then it takes precedence over the Qt
// fallback.
IDialogService* currentService = nullptr;

// Whether `control` is a cell editor of an item view inside `dialog`.
bool EditsAnItem(const QWidget* control, const QWidget* dialog) {
    // The walk starts at the control's parent and stops at the dialog, so item views outside the
    // dialog do not count.
    for (const QWidget* above = control->parentWidget(); above && above != dialog;
         above = above->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(above)) return true;
    return false;
}

// Sees every key press of the application; hands Escape from a dialog's
// control to the dialog itself.
class TEscapeToDialog : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Installed on qApp, the filter sees every event of every object; anything other than a
        // key press passes untouched.
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Escape or a keypad Escape is taken; Shift+Escape and other combinations pass
        // on.
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier)) return false;
        auto* control = qobject_cast<QWidget*>(watched);
        // A window receives Escape itself, and an open popup closes itself with it first.
        if (!control || control->isWindow() || QApplication::activePopupWidget()) return false;
        auto* dialog = qobject_cast<QDialog*>(control->window());
        // A cell editor keeps the key so that it can cancel its own edit.
        if (!dialog || EditsAnItem(control, dialog)) return false;
        // The dialog answers Escape as it does when none of its controls
        // takes the key: a message box with its escape button, any other
        // dialog with reject().
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, key->modifiers());
        // The original event is consumed, so the control never sees it. The copy reaches the
        // dialog, which is a window, so this filter lets it pass at the check above and it does
        // not loop.
        QCoreApplication::sendEvent(dialog, &escape);
        return true;
    }
};

}  // namespace

void CloseDialogsOnEscape() {
    // QPointer clears itself if the filter is destroyed, so a later call installs a new one; while
    // the filter lives, further calls return at once.
    static QPointer<TEscapeToDialog> filter;
    if (filter) return;
    filter = new TEscapeToDialog(qApp);
    qApp->installEventFilter(filter);
}

QString WindowTitleShown(const QString& caption) {
    // As the platform titles a window: the application's display name follows a title that
    // does not already end with it.
    const QString application = QGuiApplication::applicationDisplayName();
    // Example: caption "Projects" with display name "Tool" gives "Projects — Tool". An empty
    // display name, one equal to the application name, or a caption already ending with it leaves
    // the caption as it is.
    if (application.isEmpty() || application == QCoreApplication::applicationName() ||
        caption.endsWith(application))
        return caption;
    return caption + QStringLiteral(" \u2014 ") + application;
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, parent);
    // The box sizes itself by its text alone; a row as wide as the title in a bold face, with
    // room for the frame's icon and buttons beside it, keeps a short text from cutting the title.
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Example: a bold title 300 pixels wide with 16-pixel lines asks for 300 + 8 × 16 = 428
    // pixels.
    const int titleWidth =
        metrics.horizontalAdvance(WindowTitleShown(caption)) + 8 * metrics.height();
    // The spacer fills a new last row across every column of the grid; a box whose layout is not a
    // grid keeps its own width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // exec() returns the pressed standard button's value, hence the cast.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void TQtDialogService::information(QWidget* parent, const QString& caption, const QString& text) {
    ShowMessageBox(parent, QMessageBox::Information, caption, text, QMessageBox::Ok);
}

void TQtDialogService::error(QWidget* parent, const QString& caption, const QString& text) {
    ShowMessageBox(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok);
}

bool TQtDialogService::question(QWidget* parent, const QString& caption, const QString& text) {
    return ShowMessageBox(parent, QMessageBox::Question, caption, text,
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> TQtDialogService::input(QWidget* parent, const QString& caption,
                                               const QString& prompt, const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled box gives nullopt, so an empty text confirmed with OK stays distinct from
    // cancelling.
    if (!ok) return std::nullopt;
    return text;
}

QString TQtDialogService::openFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList TQtDialogService::openFiles(QWidget* parent, const QString& caption,
                                        const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString TQtDialogService::saveFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

std::optional<bool> TQtDialogService::questionWithCancel(QWidget* parent, const QString& caption,
                                                         const QString& text) {
    const auto answer = ShowMessageBox(parent, QMessageBox::Question, caption, text,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Cancel becomes nullopt; of the other answers, only Yes gives true.
    if (answer == QMessageBox::Cancel) return std::nullopt;
    return answer == QMessageBox::Yes;
}

TServerDialogService::TServerDialogService(std::function<void(const QString&)> log)
    : log_(std::move(log)) {
    // The constructor registers this object and the destructor clears the registration. A second
    // instance replaces the first, and destroying either one falls back to Qt's dialogs.
    SetDialogService(this);
}

TServerDialogService::~TServerDialogService() {
    SetDialogService(nullptr);
}

void TServerDialogService::pass(const QString& caption, const QString& text,
                                const QString& outcome) {
    // Example: caption "Save", text "Disk full" and outcome "answered No" log "Save: Disk full
    // (answered No)". Only the text is collected for the request's answer.
    QString line = caption.isEmpty() ? text : caption + ": " + text;
    if (!outcome.isEmpty()) line += " (" + outcome + ")";
    log_(line);
    TRequestMessages::Add(text);
}

void TServerDialogService::information(QWidget*, const QString& caption, const QString& text) {
    pass(caption, text);
}

void TServerDialogService::error(QWidget*, const QString& caption, const QString& text) {
    pass(caption, text);
}

bool TServerDialogService::question(QWidget*, const QString& caption, const QString& text) {
    // Answering No at once keeps the request moving instead of waiting for a user.
    pass(caption, text, "answered No");
    return false;
}

std::optional<QString> TServerDialogService::input(QWidget*, const QString& caption,
                                                   const QString& prompt, const QString&) {
    pass(caption, prompt, "cancelled");
    return std::nullopt;
}

QString TServerDialogService::openFile(QWidget*, const QString& caption, const QString&,
                                       const QString&) {
    // A file chooser has no message text, so its caption is logged and collected as the message.
    pass({}, caption, "cancelled");
    return {};
}

QString TServerDialogService::saveFile(QWidget*, const QString& caption, const QString&,
                                       const QString&) {
    pass({}, caption, "cancelled");
    return {};
}

IDialogService& Dialogs() {
    // Created on first use and kept until exit, whether or not a service was ever set.
    static TQtDialogService qtDialogs;
    return currentService ? *currentService : qtDialogs;
}

void SetDialogService(IDialogService* service) {
    currentService = service;
}

void TDialogMessageSink::showMessage(const std::string& caption, const std::string& text) {
    // The engine's message has no window, so the box has no parent.
    Dialogs().information(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
}
