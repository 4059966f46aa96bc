/*
 * Builds the lookup editor: the categories on the left, filled once at construction, and the
 * clicked category's values on the right. Each action creates a fresh TLookupValues over the
 * shared data and works on the current category and on project_. Clicking a category refills the
 * values and marks its default value current. Clicking a value stores it as the default, while Add
 * and Del change the table and the list together. Every way of closing passes through done, which
 * runs the closed callback first.
 */
#include "ui/database/LookupEditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/DataError.h"
#include "database/LookupValues.h"
#include "database/WK_Data.h"
#include "shell/core/FormTexts.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/Help.h"
#include "ui/kit/NamedWidget.h"

namespace {
// Sets the buddy so that a label's shortcut moves focus to its list; Label3 has no buddy and is
// only a caption.
QLabel* label(QWidget* parent, const char* name, QWidget* buddy) {
    auto* made = new QLabel(parent);
    made->setObjectName(name);
    made->setBuddy(buddy);
    return made;
}
}  // namespace

TFrmLookups::TFrmLookups(QWidget* parent, TWK_Data& data, std::int32_t currentProject,
                         std::function<void()> closed)
    : QDialog(parent),
      ListBox1(new QListWidget(this)),
      ListBox2(new QListWidget(this)),
      BtnAdd(Named(new QPushButton(this), "BtnAdd")),
      BtnDel(Named(new QPushButton(this), "BtnDel")),
      SpeedButton3(Named(new QPushButton(this), "SpeedButton3")),
      SpeedButton4(Named(new QPushButton(this), "SpeedButton4")),
      data_(data),
      project_(currentProject),
      closed_(std::move(closed)) {
    setObjectName("TFrmLookups");
    ListBox1->setObjectName("ListBox1");
    ListBox2->setObjectName("ListBox2");
    auto* top = new QHBoxLayout;
    for (QPushButton* each : {BtnAdd, BtnDel, SpeedButton3, SpeedButton4})
        top->addWidget(each);
    top->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(label(this, "Label1", ListBox1), 0, 0);
    lists->addWidget(label(this, "Label2", ListBox2), 0, 1);
    lists->addWidget(ListBox1, 1, 0);
    lists->addWidget(ListBox2, 1, 1);
    lists->addWidget(label(this, "Label3", nullptr), 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists);
    resize(520, 360);
    texts_ = new TFormTexts(this, objectName());
    // Add waits for a category click and Del for a value click.
    BtnAdd->setEnabled(false);
    BtnDel->setEnabled(false);
    BtnDel->setToolTip(texts_->GetText("@delhint"));
    for (const std::string& code : TLookupValues(data_).Categories())
        ListBox1->addItem(QString::fromStdString(code));
    connect(ListBox1, &QListWidget::itemClicked, this, &TFrmLookups::ListBox1Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &TFrmLookups::ListBox2Click);
    connect(BtnAdd, &QPushButton::clicked, this, &TFrmLookups::BtnAddClick);
    connect(BtnDel, &QPushButton::clicked, this, &TFrmLookups::BtnDelClick);
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { ShowHelp(this, "file_lookup"); });
    connect(SpeedButton4, &QPushButton::clicked, this, &QDialog::accept);
}

QString TFrmLookups::category() const {
    const QListWidgetItem* item = ListBox1->currentItem();
    return item ? item->text() : QString();
}

void TFrmLookups::ListBox1Click() {
    const QString code = category();
    ListBox2->clear();
    // Add stays disabled for "Area" as well as for no category.
    BtnAdd->setEnabled(!code.isEmpty() && code != "Area");
    for (const TRecord& row : TLookupValues(data_).Rows(code.toStdString(), project_)) {
        auto* item = new QListWidgetItem(QString::fromStdString(row.textOr("Lookup")), ListBox2);
        // A missing flag counts as not default; if several rows are flagged, the last one ends up
        // current.
        if (row.boolean("IsDefault").value_or(false)) ListBox2->setCurrentItem(item);
    }
    // Del is disabled again after the refill, even when a default was made current, because no
    // value has been clicked yet.
    BtnDel->setEnabled(false);
}

void TFrmLookups::ListBox2Click() {
    const QListWidgetItem* item = ListBox2->currentItem();
    if (!item) return;
    BtnDel->setEnabled(true);
    try {
        // A TDataError is shown and the list is left as it was.
        TLookupValues(data_).SetDefaultLookup(category().toStdString(), item->text().toStdString(),
                                              project_);
    } catch (const TDataError& error) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(error.what()));
    }
}

void TFrmLookups::BtnAddClick() {
    const QString code = category();
    // Guards again here even though the button is disabled in these cases.
    if (code.isEmpty() || code == "Area") return;
    const auto value =
        Dialogs().input(this, texts_->GetText("@addcap"), texts_->GetText("@addquest"));
    if (!value || value->isEmpty()) return;
    try {
        // When AddForAllProjects returns false, the value is not added to the list and is named in
        // the title of the "exists" message.
        if (TLookupValues(data_).AddForAllProjects(code.toStdString(), value->toStdString()))
            ListBox2->addItem(*value);
        else
            Dialogs().error(this, *value, texts_->GetText("@exists"));
    } catch (const TDataError& error) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(error.what()));
    }
}

void TFrmLookups::BtnDelClick() {
    QListWidgetItem* item = ListBox2->currentItem();
    if (!item || !Dialogs().question(this, item->text(), texts_->GetText("@really"))) return;
    // The item leaves the list only when Remove reports success; otherwise the list is unchanged
    // and no message appears.
    if (TLookupValues(data_).Remove(category().toStdString(), item->text().toStdString(),
                                    project_)) {
        delete item;
        BtnDel->setEnabled(false);
    }
}

// accept, reject and Escape all end in done, so the callback runs on every close, before the
// dialog finishes.
void TFrmLookups::done(int result) {
    if (closed_) closed_();
    QDialog::done(result);
}
