/*
 * Implements the dialog service on Qt's standard message boxes, input dialog and file choosers,
 * and keeps the process-wide choice of service. Dialogs() returns the service last given to
 * SetDialogService, or a function-local TQtDialogService when none is set, so every caller reaches
 * whichever service is current at the time of the call. TDialogMessageSink sends the engine's
 * plain messages through Dialogs() as information boxes with no parent window, so a scripted
 * service also receives them.
 */
#include "DialogService.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// The service installed by SetDialogService; it is not owned here, and null selects the built-in
// Qt service. Dialogs() dereferences it on every call, so an installed service has to stay alive
// until it is replaced or reset to nullptr.
IDialogService* currentService = nullptr;
}

void TQtDialogService::information(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::information(parent, caption, text);
}

void TQtDialogService::error(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::critical(parent, caption, text);
}

bool TQtDialogService::question(QWidget* parent, const QString& caption, const QString& text) {
    // Only Yes gives true; any other result of the box gives false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::optional<QString> TQtDialogService::input(QWidget* parent, const QString& caption,
                                               const QString& prompt, const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled dialog becomes nullopt, so an accepted empty line ("" with ok true) stays
    // distinct from a cancel.
    if (!ok) return std::nullopt;
    return text;
}

QString TQtDialogService::openFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter) {
    // QFileDialog returns an empty string on cancel, which is the header's "empty when cancelled"
    // answer.
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString TQtDialogService::saveFile(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

std::optional<bool> TQtDialogService::questionWithCancel(QWidget* parent, const QString& caption,
                                                         const QString& text) {
    const auto answer = QMessageBox::question(
        parent, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Three outcomes: Cancel gives nullopt, Yes gives true, and anything else (No) gives false.
    if (answer == QMessageBox::Cancel) return std::nullopt;
    return answer == QMessageBox::Yes;
}

QStringList TQtDialogService::openFiles(QWidget* parent, const QString& caption,
                                        const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

IDialogService& Dialogs() {
    // A function-local static is built on the first call, so no global construction order is
    // involved and it lives until process exit.
    static TQtDialogService qtDialogs;
    return currentService ? *currentService : qtDialogs;
}

void SetDialogService(IDialogService* service) {
    currentService = service;
}

void TDialogMessageSink::showMessage(const std::string& caption, const std::string& text) {
    // No parent widget, so the box belongs to no window; the engine's std::string texts are
    // converted with QString::fromStdString, which reads them as UTF-8.
    Dialogs().information(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
}
