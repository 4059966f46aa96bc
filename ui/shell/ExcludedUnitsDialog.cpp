/*
 * Builds the exclusion dialog in code; the list widget is its only state. The constructor fills
 * the list from the given text through SplitExcludedUnits, the buttons edit it, and Units joins it
 * back with JoinExcludedUnits. The list sorts itself, so names added later fall into order.
 * RunExcludeUnits reads the result only after OK.
 */
#include "ui/shell/ExcludedUnitsDialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/core/ExcludedUnits.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/Help.h"

TFrmExcludeUnits::TFrmExcludeUnits(QWidget* parent, const std::string& units) : QDialog(parent) {
    setObjectName("TFrmExcludeUnits");
    LBUnits = new QListWidget(this);
    LBUnits->setObjectName("LBUnits");
    LBUnits->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Because the list sorts on insertion, the row of a newly added name is not known, and
    // AddFiles finds it again by text.
    LBUnits->setSortingEnabled(true);
    const auto button = [this](const char* name) {
        auto* made = new QPushButton(this);
        made->setObjectName(name);
        return made;
    };
    BtnAdd = button("BtnAdd");
    BtnRemove = button("BtnRemove");
    BtnReset = button("BtnReset");
    BtnOK = button("BtnOK");
    BtnCancel = button("BtnCancel");
    BtnHelp = button("BtnHelp");
    auto* label = new QLabel(this);
    label->setObjectName("LabelUnits");
    label->setBuddy(LBUnits);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BtnAdd, BtnRemove, BtnReset})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {BtnOK, BtnCancel, BtnHelp})
        buttons->addWidget(b);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(LBUnits, 1, 0);
    layout->addLayout(buttons, 1, 1);
    Texts = new TFormTexts(this, "TFrmExcludeUnits");
    resize(420, 480);
    new TFrmSize(this);
    // Filling comes after the texts and the size are set up, but before any button is wired, so no
    // handler runs while the list is filled.
    Fill(units);

    connect(BtnAdd, &QPushButton::clicked, this, [this] {
        const QStringList chosen =
            Dialogs().openFiles(this, Texts->componentTexts("BtnAdd").value(0).remove(u'&'),
                                QString(), Texts->GetText("@filter"));
        // A cancelled file dialog returns no files and leaves the list unchanged.
        if (!chosen.isEmpty()) AddFiles(chosen);
    });
    connect(BtnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(BtnReset, &QPushButton::clicked, this, [this] { ResetToDefault(); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(this, "exclude_units"); });
}

void TFrmExcludeUnits::Fill(const std::string& units) {
    // Clearing first makes Reset replace the list rather than add to it.
    LBUnits->clear();
    for (const std::string& name : SplitExcludedUnits(units))
        LBUnits->addItem(QString::fromStdString(name));
}

std::string TFrmExcludeUnits::Units() const {
    std::vector<std::string> names;
    for (int i = 0; i < LBUnits->count(); ++i)
        names.push_back(LBUnits->item(i)->text().toStdString());
    return JoinExcludedUnits(names);
}

void TFrmExcludeUnits::AddFiles(const QStringList& files) {
    LBUnits->clearSelection();
    for (const QString& file : files) {
        const std::optional<std::string> unit = UnitNameOfFile(file.toStdString());
        // A file with no unit name is reported and skipped; the other files are still added.
        if (!unit) {
            Dialogs().error(this, DMStrings().GetText("@error"),
                            Texts->GetText("@nounit").arg(file));
            continue;
        }
        const QString name = QString::fromStdString(*unit);
        // The exact match keeps a name from being listed twice; a name already there is only
        // selected.
        QList<QListWidgetItem*> listed = LBUnits->findItems(name, Qt::MatchExactly);
        if (listed.isEmpty()) {
            LBUnits->addItem(name);
            // The name is looked up again because sorting moved it to an unknown row.
            listed = LBUnits->findItems(name, Qt::MatchExactly);
        }
        for (QListWidgetItem* item : listed)
            item->setSelected(true);
    }
}

void TFrmExcludeUnits::RemoveSelected() {
    // The selected items are collected before the loop; deleting an item also takes it out of the
    // list.
    for (QListWidgetItem* item : LBUnits->selectedItems())
        delete item;
}

void TFrmExcludeUnits::ResetToDefault() {
    Fill(DefaultExcludedUnits());
}

bool RunExcludeUnits(QWidget* parent, std::string& units) {
    TFrmExcludeUnits dialog(parent, units);
    // On Cancel or close, `units` stays as it was.
    if (dialog.exec() != QDialog::Accepted) return false;
    units = dialog.Units();
    return true;
}
