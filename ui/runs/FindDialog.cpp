/*
 * Builds the find dialog's text field, match-case box and two buttons in a form layout, and hands
 * each Find Next to the search function it was given. The widgets get object names but no captions
 * here, because the TFormTexts made last supplies the texts.
 */
#include "ui/runs/FindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "shell/core/FormTexts.h"

TFindDialog::TFindDialog(QWidget* owner, std::function<bool(const QString&, bool)> search)
    : QDialog(owner), search_(std::move(search)) {
    setObjectName("TFindDialog");
    FindText = new QLineEdit(this);
    FindText->setObjectName("FindText");
    FindText->setMinimumWidth(260);
    MatchCase = new QCheckBox(this);
    MatchCase->setObjectName("MatchCase");
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    next->setObjectName("BtnFindNext");
    // Find Next is the default button, so Return in the text field searches again without closing
    // the dialog.
    next->setDefault(true);
    // A button of our own, not Qt's standard Cancel, whose caption Qt would set in its own
    // language again and again; the word list names it.
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    cancel->setObjectName("BtnCancel");
    connect(next, &QPushButton::clicked, this, &TFindDialog::FindNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QFormLayout(this);
    layout->addRow(FindText);
    layout->addRow(MatchCase);
    layout->addRow(buttons);
    new TFormTexts(this, objectName());
}

void TFindDialog::Open(const QString& text) {
    // An empty text keeps the field as it is, so reopening the dialog offers the last search
    // again, all selected so that typing replaces it.
    if (!text.isEmpty()) FindText->setText(text);
    FindText->selectAll();
    show();
    raise();
    activateWindow();
}

void TFindDialog::FindNext() {
    // An empty text never reaches the search function.
    if (FindText->text().isEmpty()) return;
    // The search answers false once nothing more is found, and the dialog then closes.
    if (!search_(FindText->text(), MatchCase->isChecked())) close();
}
