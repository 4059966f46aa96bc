/*
 * Builds the run-parameters dialog. It loads the history from the "RunParms" settings into an
 * editable combo box and selects the first entry. OK hands the edited text to the history's
 * Confirm with a fresh store for the same subkey, then accepts. Cancel only traces and rejects,
 * and Help opens the help index.
 */
#include "ui/runs/RunParametersDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "platform/QSettingsStore.h"
#include "shell/core/FormTexts.h"
#include "ui/kit/Help.h"

TFrmRunParams::TFrmRunParams(QWidget* parent)
    : QDialog(parent),
      CBRunParms(new QComboBox(this)),
      BtnOk(new QPushButton(this)),
      BtnCancel(new QPushButton(this)),
      BtnHlp(new QPushButton(this)) {
    // Records the dialog's creation in the trace.
    NoteLastAction("TFrmRunParams.FormCreate");
    setObjectName("TFrmRunParams");
    CBRunParms->setObjectName("CBRunParms");
    BtnOk->setObjectName("BtnOk");
    BtnCancel->setObjectName("BtnCancel");
    BtnHlp->setObjectName("BtnHlp");
    CBRunParms->setEditable(true);
    // Only OK puts a text into the history.
    CBRunParms->setInsertPolicy(QComboBox::NoInsert);
    CBRunParms->setMinimumWidth(420);
    History.Load(TQSettingsStore("RunParms"));
    for (const std::string& entry : History.Entries())
        CBRunParms->addItem(QString::fromStdString(entry));
    // Index -1 leaves the edit text empty when there is no history.
    CBRunParms->setCurrentIndex(History.Entries().empty() ? -1 : 0);
    BtnOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {BtnOk, BtnCancel, BtnHlp})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBRunParms);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmRunParams::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        NoteLastAction("TFrmRunParams.BtnCancel");
        reject();
    });
    connect(BtnHlp, &QPushButton::clicked, this, [this] { ShowHelp(this, "index"); });
    new TFormTexts(this, "TFrmRunParams");
    // Focus starts in the box, so parameters can be typed at once.
    CBRunParms->setFocus();
}

void TFrmRunParams::BtnOkClick() {
    TQSettingsStore store("RunParms");
    // Confirm receives the settings store, so the history is saved before the dialog closes.
    History.Confirm(CBRunParms->currentText().toStdString(), store);
    accept();
}
