#include "ui/kit/DialogService.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "shell/core/RequestMessages.h"

namespace {
IDialogService* currentService = nullptr;
}

void TQtDialogService::information(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::information(parent, caption, text);
}

void TQtDialogService::error(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::critical(parent, caption, text);
}

bool TQtDialogService::question(QWidget* parent, const QString& caption, const QString& text) {
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::optional<QString> TQtDialogService::input(QWidget* parent, const QString& caption,
                                               const QString& prompt, const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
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
    const auto answer = QMessageBox::question(
        parent, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return std::nullopt;
    return answer == QMessageBox::Yes;
}

TServerDialogService::TServerDialogService(std::function<void(const QString&)> log)
    : log_(std::move(log)) {
    SetDialogService(this);
}

TServerDialogService::~TServerDialogService() {
    SetDialogService(nullptr);
}

void TServerDialogService::pass(const QString& caption, const QString& text,
                                const QString& outcome) {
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
    pass({}, caption, "cancelled");
    return {};
}

QString TServerDialogService::saveFile(QWidget*, const QString& caption, const QString&,
                                       const QString&) {
    pass({}, caption, "cancelled");
    return {};
}

IDialogService& Dialogs() {
    static TQtDialogService qtDialogs;
    return currentService ? *currentService : qtDialogs;
}

void SetDialogService(IDialogService* service) {
    currentService = service;
}

void TDialogMessageSink::showMessage(const std::string& caption, const std::string& text) {
    Dialogs().information(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
}
