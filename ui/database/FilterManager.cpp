/*
 * Builds the filter manager dialog: the saved names above a name edit on the left, and the buttons
 * on the right. Each button ends the dialog through leave, which records the answer; only Load
 * accepts, and the rest reject. Ask resets the answer to Cancel before the modal run, so closing
 * with Escape or the window frame answers Cancel. Names removed with the Delete key leave only the
 * list; the caller reads Names afterwards.
 */
#include "ui/database/FilterManager.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/core/FormTexts.h"
#include "ui/kit/Help.h"
#include "ui/kit/NamedWidget.h"

TSelectSaveFilter::TSelectSaveFilter(QWidget* parent, const std::vector<std::string>& names)
    : QDialog(parent),
      FiltersBox(new QListWidget(this)),
      Edit1(new QLineEdit(this)),
      DefineBtn(Named(new QPushButton(this), "DefineBtn")),
      LoadBtn(Named(new QPushButton(this), "LoadBtn")),
      CancelBtn(Named(new QPushButton(this), "CancelBtn")),
      HelpBtn(Named(new QPushButton(this), "HelpBtn")),
      SaveBtn(Named(new QPushButton(this), "SaveBtn")) {
    setObjectName("TSelectSaveFilter");
    FiltersBox->setObjectName("FiltersBox");
    Edit1->setObjectName("Edit1");
    // The edit starts non-empty, so Save As starts enabled; the textChanged connection below
    // reacts only to later edits.
    Edit1->setText("noname");
    for (const std::string& name : names)
        FiltersBox->addItem(QString::fromStdString(name));
    FiltersBox->installEventFilter(this);
    // Enter triggers Load.
    LoadBtn->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {DefineBtn, LoadBtn, CancelBtn, HelpBtn, SaveBtn})
        buttons->addWidget(each);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(FiltersBox);
    left->addWidget(Edit1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(420, 300);
    texts_ = new TFormTexts(this, objectName());
    connect(FiltersBox, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { Edit1->setText(item->text()); });
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { SaveBtn->setEnabled(!text.isEmpty()); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { leave(TAnswer::SaveAs); });
    connect(DefineBtn, &QPushButton::clicked, this, [this] { leave(TAnswer::Define); });
    connect(LoadBtn, &QPushButton::clicked, this, [this] { leave(TAnswer::Load); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { leave(TAnswer::Cancel); });
    // Help also ends the dialog, answering Cancel.
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        ShowHelp(this, "filtermanager");
        leave(TAnswer::Cancel);
    });
}

TSelectSaveFilter::TAnswer TSelectSaveFilter::Ask() {
    answer_ = TAnswer::Cancel;
    exec();
    return answer_;
}

void TSelectSaveFilter::leave(TAnswer answer) {
    answer_ = answer;
    if (answer == TAnswer::Load)
        accept();
    else
        reject();
}

QString TSelectSaveFilter::FilterName() const {
    return Edit1->text();
}

QString TSelectSaveFilter::SelectedName() const {
    const QListWidgetItem* item = FiltersBox->currentItem();
    // A current item that is not selected counts as no selection.
    return item && item->isSelected() ? item->text() : QString();
}

QStringList TSelectSaveFilter::Names() const {
    QStringList names;
    for (int i = 0; i < FiltersBox->count(); ++i)
        names.append(FiltersBox->item(i)->text());
    return names;
}

QString TSelectSaveFilter::OverwriteQuestion(const QString& name) const {
    return texts_->GetText("@overwrite").arg(name);
}

bool TSelectSaveFilter::eventFilter(QObject* watched, QEvent* event) {
    // Delete removes the current item from the list; deleting a null pointer does nothing.
    // Returning true keeps the key press from being handled further.
    if (watched == FiltersBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        delete FiltersBox->currentItem();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
