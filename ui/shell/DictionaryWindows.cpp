/*
 * Builds both dictionary windows in code and wires their controls to methods that change the
 * shared TTernaryTree directly. In the identifier window, typing a prefix refills the list.
 * Clicking a spelling copies it into the replace edit, whose lowercased text is mirrored in the
 * read-only search edit. Replace re-cases the dictionary and refills the list. The scan-results
 * dialog fills a two-column grid from the given pairs and drops rows as they are copied or
 * deleted, closing once none are left. The identifier window is a single instance kept in a
 * guarded pointer.
 */
#include "ui/shell/DictionaryWindows.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/analyses/IdentifierDictionary.h"
#include "engine/analyses/TernaryTree.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/Help.h"
#include "ui/kit/NamedWidget.h"

namespace {

// The buddy lets the label's mnemonic move the focus to the edit beside it.
QLabel* Label(QWidget* parent, const char* name, QWidget* buddy) {
    auto* label = Named(new QLabel(parent), name);
    label->setBuddy(buddy);
    return label;
}

// QPointer turns null when the window is destroyed, so FrmEditSymbols makes a fresh one on the
// next call instead of using a dangling pointer.
QPointer<TFrmEditSymbols> editSymbols;

}  // namespace

TFrmEditSymbols::TFrmEditSymbols(QWidget* owner, TTernaryTree& dictionary)
    : TFrmChildWin(owner, "TFrmEditSymbols"), Dictionary(dictionary) {
    LBIdents = Named(new QListWidget(this), "LBIdents");
    LBIdents->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EditPrefix = Named(new QLineEdit(this), "EditPrefix");
    EditReplace = Named(new QLineEdit(this), "EditReplace");
    EditSearch = Named(new QLineEdit(this), "EditSearch");
    // Read-only, it only shows the lowercased form of the replace text.
    EditSearch->setReadOnly(true);
    EditSearch->setStyleSheet("background: palette(window)");
    BtnDelete = Named(new QPushButton(this), "BtnDelete");
    BtnReplace = Named(new QPushButton(this), "BtnReplace");
    auto* help = Named(new QPushButton(this), "BtnHelp");

    auto* column = new QVBoxLayout;
    column->addWidget(Label(this, "LabelPrefix", EditPrefix));
    column->addWidget(EditPrefix);
    column->addWidget(BtnDelete);
    column->addSpacing(12);
    column->addWidget(Label(this, "LabelReplace", EditReplace));
    column->addWidget(EditReplace);
    column->addWidget(Label(this, "LabelSearch", EditSearch));
    column->addWidget(EditSearch);
    column->addWidget(BtnReplace);
    column->addStretch();
    column->addWidget(help);
    auto* layout = new QGridLayout(this);
    layout->addWidget(LBIdents, 0, 0);
    layout->addLayout(column, 0, 1);
    layout->setColumnStretch(0, 1);
    new TFormTexts(this, "TFrmEditSymbols");
    resize(520, 420);
    new TFrmSize(this);

    // textChanged fires on every keystroke, so the list follows the typing letter by letter.
    connect(EditPrefix, &QLineEdit::textChanged, this, [this] { Refill(); });
    // Lowercase is the form the dictionary is looked up in, as Refill and DeleteSelected also
    // lowercase before calling it.
    connect(EditReplace, &QLineEdit::textChanged, this,
            [this](const QString& text) { EditSearch->setText(text.toLower()); });
    connect(LBIdents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { EditReplace->setText(item->text()); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(BtnReplace, &QPushButton::clicked, this, [this] { Replace(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, "view_idents"); });
}

void TFrmEditSymbols::Refill() {
    NoteLastAction("TFrmEditSymbols.Refill");
    // Repainting is held off while the list is cleared and refilled, then switched back on at the
    // end.
    LBIdents->setUpdatesEnabled(false);
    LBIdents->clear();
    const std::string prefix = LowerCase(EditPrefix->text().toStdString());
    // An empty prefix leaves the list empty instead of listing the whole dictionary.
    if (!prefix.empty()) {
        std::vector<std::string> spellings;
        Dictionary.ListWithPrefix(prefix, spellings);
        for (const std::string& spelling : spellings)
            LBIdents->addItem(QString::fromStdString(spelling));
    }
    LBIdents->setUpdatesEnabled(true);
}

void TFrmEditSymbols::DeleteSelected() {
    NoteLastAction("TFrmEditSymbols.BtnDeleteClick");
    // The walk goes from the last row to the first, so deleting an item never shifts the rows
    // still to visit. With rows 0 to 3 and rows 1 and 3 selected, 3 goes first and row 1 is still
    // row 1.
    for (int i = LBIdents->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = LBIdents->item(i);
        if (!item->isSelected()) continue;
        // The shown spelling is lowercased to reach its key; deleting the item also takes it out
        // of the list.
        Dictionary.Delete(LowerCase(item->text().toStdString()));
        delete item;
    }
}

void TFrmEditSymbols::Replace() {
    NoteLastAction("TFrmEditSymbols.BtnReplaceClick");
    const std::string word = EditReplace->text().toStdString();
    // An empty replace text changes nothing and leaves the list as it is.
    if (word.empty()) return;
    Dictionary.SetSubwordCase(word);
    // Refilling shows the spellings in their new case.
    Refill();
}

TFrmEditSymbols* FrmEditSymbols() {
    // The window is made on first use, owned by ToolWindowOwner and bound to the process's
    // IdentifierTree.
    if (!editSymbols) editSymbols = new TFrmEditSymbols(ToolWindowOwner(), IdentifierTree);
    return editSymbols;
}

TFrmLearnCases::TFrmLearnCases(QWidget* parent, TTernaryTree& dictionary,
                               const std::vector<std::pair<std::string, std::string>>& spellings)
    : QDialog(parent), Dictionary(dictionary) {
    setObjectName("TFrmLearnCases");
    // The grid has one row per pair from the start; the loop below fills both cells of each row.
    Grid = Named(new QTableWidget(static_cast<int>(spellings.size()), 2, this), "Grid");
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited; the grid changes only through the Copy and Delete buttons.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < static_cast<int>(spellings.size()); ++row) {
        Grid->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(spellings[row].first)));
        Grid->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(spellings[row].second)));
    }
    // The first row is selected so that Copy and Delete act at once without a click.
    if (!spellings.empty()) Grid->selectRow(0);
    BtnCopy = Named(new QPushButton(this), "BtnCopy");
    BtnDelete = Named(new QPushButton(this), "BtnDelete");
    BtnQuit = Named(new QPushButton(this), "BtnQuit");
    BtnHelp = Named(new QPushButton(this), "BtnHelp");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BtnCopy, BtnDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {BtnQuit, BtnHelp})
        buttons->addWidget(b);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Grid, 0, 0);
    layout->addLayout(buttons, 0, 1);
    Texts = new TFormTexts(this, "TFrmLearnCases");
    const auto retranslate = [this] {
        Grid->setHorizontalHeaderLabels({Texts->GetText("@Code"), Texts->GetText("@Dict")});
    };
    // The connection covers later language changes; the direct call below sets the headers the
    // first time.
    connect(Texts, &TFormTexts::retranslated, this, retranslate);
    retranslate();
    resize(480, 400);
    new TFrmSize(this);

    connect(BtnCopy, &QPushButton::clicked, this, [this] { CopySelected(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(BtnQuit, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(this, "learn_idents"); });
}

void TFrmLearnCases::CopySelected() {
    NoteLastAction("TFrmLearnCases.BtnCopyClick");
    // currentRow is -1 when no row is current, and then nothing happens.
    const int row = Grid->currentRow();
    if (row < 0) return;
    const std::string code = Grid->item(row, 0)->text().toStdString();
    // The code spelling is stored under its lowercased key: a code spelling "MyVar" goes in under
    // "myvar".
    Dictionary.insert(LowerCase(code), code);
    // The copied row is then removed like a deleted one, which can close the dialog.
    DeleteSelected();
}

void TFrmLearnCases::DeleteSelected() {
    NoteLastAction("TFrmLearnCases.BtnDeleteClick");
    const int row = Grid->currentRow();
    if (row < 0) return;
    Grid->removeRow(row);
    if (Grid->rowCount() == 0) {
        // With the last row gone the dialog rejects and closes itself.
        reject();
        return;
    }
    // The row that moved into the gap is selected, or the new last row when the last one was
    // removed. From 5 rows, removing row 4 leaves 4 rows and selects row 3.
    Grid->selectRow(std::min(row, Grid->rowCount() - 1));
}

void RunLearnCases(QWidget* parent,
                   const std::vector<std::pair<std::string, std::string>>& spellings) {
    // With no pairs no grid is shown at all, only the message.
    if (spellings.empty()) {
        Dialogs().information(parent, "Information", DMStrings().GetText("@no_ids"));
        return;
    }
    TFrmLearnCases dialog(parent, IdentifierTree, spellings);
    dialog.exec();
}
