/*
 * Builds a read-only dialog from a TClgHeader. Five line edits show when and by whom the chart was
 * created and last changed, and its file version. They sit under an enlarged bold label and above
 * a single OK button, which accepts the dialog.
 */
#include "ui/views/UmlPropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/core/FormTexts.h"
#include "shell/core/Language.h"

namespace {

// The header holds each time as a number of days; DaysToDateTime turns it into a moment, shown as
// the language locale's short date and long time.
QString DateText(double days) {
    const QLocale locale = LanguageLocale();
    const QDateTime moment = DaysToDateTime(days);
    return locale.toString(moment.date(), QLocale::ShortFormat) + " " +
           locale.toString(moment.time(), QLocale::LongFormat);
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const QString& name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMinimumWidth(260);
    return edit;
}

// The labels get only an object name here and no text.
QLabel* NamedLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

// The edits are made in the initializer list in the fields' declared order, Edit1 to Edit5, each
// read-only and at least 260 wide.
TFrmUMLProperties::TFrmUMLProperties(QWidget* parent, const TClgHeader& header)
    : QDialog(parent),
      Edit1(ReadOnlyEdit(this, "Edit1", DateText(header.Created))),
      Edit2(ReadOnlyEdit(this, "Edit2", QString::fromStdString(header.CreatedBy))),
      Edit3(ReadOnlyEdit(this, "Edit3", DateText(header.Modified))),
      Edit4(ReadOnlyEdit(this, "Edit4", QString::fromStdString(header.ModifiedBy))),
      Edit5(ReadOnlyEdit(this, "Edit5", "Version " + QString::fromStdString(header.Version))) {
    setObjectName("TFrmUMLProperties");
    // The product label's font is the default one, four points larger and bold.
    auto* product = new QLabel("Brindlewick", this);
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    product->setFont(big);
    auto* form = new QFormLayout;
    form->addRow(NamedLabel(this, "Label1"), Edit1);
    form->addRow(NamedLabel(this, "Label2"), Edit2);
    form->addRow(NamedLabel(this, "Label3"), Edit3);
    form->addRow(NamedLabel(this, "Label4"), Edit4);
    // The version row has no label; its edit text already begins with "Version ".
    form->addRow(QString(), Edit5);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addLayout(form);
    layout->addWidget(buttons);
    new TFormTexts(this, objectName());
}
