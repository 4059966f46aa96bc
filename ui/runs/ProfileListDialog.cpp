/*
 * Builds the result-file chooser's widgets in code and names them so that the word list and the
 * stored column layout can find them. ReadFromDir fills the table from ReadProfileList, and the
 * table's selection is the user's choice. Each row's first item keeps, under kOwnRole, whether the
 * project's program wrote the file. Rows of other programs keep only ItemIsEnabled, and
 * BtnAllClick selects own rows only. SelectedFiles walks the rows in the current sort order and
 * joins EdDir's folder with each first-column caption.
 */
#include "ui/runs/ProfileListDialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "runs/ProfileList.h"
#include "shell/core/FormTexts.h"
#include "shell/core/Language.h"
#include "ui/kit/Help.h"
#include "ui/kit/ListLayout.h"
#include "ui/kit/SortedTableItem.h"

namespace {

// The own-program flag of a row lives under this role on its first item.
constexpr int kOwnRole = Qt::UserRole;
using TSortedItem = TSortedTableItem;

QString shown(const QDateTime& stamp) {
    // Date and time follow the program's language, not the system's locale.
    const QLocale locale = LanguageLocale();
    return locale.toString(stamp.date(), QLocale::ShortFormat) + " " +
           locale.toString(stamp.time(), QLocale::LongFormat);
}

}  // namespace

TFrmProfiles::TFrmProfiles(QWidget* parent, const QString& projectFile)
    : QDialog(parent),
      EdProject(new QLineEdit(this)),
      EdDir(new QLineEdit(this)),
      LVfiles(new QTableWidget(0, 4, this)),
      BtnOk(new QPushButton(this)),
      BtnCancel(new QPushButton(this)),
      BtnHelp(new QPushButton(this)),
      BtnAll(new QPushButton(this)),
      BtnNone(new QPushButton(this)),
      ProjectFile(projectFile) {
    NoteLastAction("TFrmProfiles.FormCreate");
    setObjectName("TFrmProfiles");
    for (auto [widget, name] :
         std::initializer_list<std::pair<QObject*, const char*>>{{EdProject, "EdProject"},
                                                                 {EdDir, "EdDir"},
                                                                 {LVfiles, "LVfiles"},
                                                                 {BtnOk, "BtnOk"},
                                                                 {BtnCancel, "BtnCancel"},
                                                                 {BtnHelp, "btnHelp"},
                                                                 {BtnAll, "BtnAll"},
                                                                 {BtnNone, "BtnNone"}})
        widget->setObjectName(name);
    EdProject->setReadOnly(true);
    EdDir->setReadOnly(true);
    LVfiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    LVfiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LVfiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LVfiles->verticalHeader()->hide();
    // Clicking a header sorts by that column.
    LVfiles->setSortingEnabled(true);
    // First in number order; a stored layout may bring back the user's sort.
    LVfiles->sortByColumn(0, Qt::AscendingOrder);
    LVfiles->setMinimumSize(520, 220);
    auto* labelProject = new QLabel(this);
    labelProject->setObjectName("Label1");
    auto* labelDir = new QLabel(this);
    labelDir->setObjectName("Label2");
    auto* fields = new QFormLayout;
    fields->addRow(labelProject, EdProject);
    fields->addRow(labelDir, EdDir);
    // All and None share one place; one of them shows at a time.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnAll);
    buttons->addWidget(BtnNone);
    buttons->addStretch();
    for (QPushButton* button : {BtnOk, BtnCancel, BtnHelp})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(LVfiles);
    layout->addLayout(buttons);
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHelp, &QPushButton::clicked, this, [this] {
        NoteLastAction("TFrmProfiles.btnHelpClick");
        ShowHelp(this, "index");
    });
    connect(BtnAll, &QPushButton::clicked, this, [this] { BtnAllClick(); });
    connect(BtnNone, &QPushButton::clicked, this, [this] { BtnNoneClick(); });
    auto* texts = new TFormTexts(this, "TFrmProfiles");
    connect(texts, &TFormTexts::retranslated, this, [this, texts] {
        // The column captions come as one text split at "|", refreshed on every language change
        // and set once directly below for the texts now in force.
        LVfiles->setHorizontalHeaderLabels(texts->GetText("@columns").split('|'));
    });
    LVfiles->setHorizontalHeaderLabels(texts->GetText("@columns").split('|'));
    // TListLayout keeps the columns and sort under ProfileList, and the destructor saves them.
    Layout = new TListLayout(this, LVfiles, "ProfileList");
    resize(760, 380);
}

TFrmProfiles::~TFrmProfiles() {
    NoteLastAction("TFrmProfiles.FormClose");
    Layout->Save();
}

void TFrmProfiles::ReadFromDir(const QString& folder) {
    EdProject->setText(ProjectFile);
    // EdDir always ends with a slash because qvFileName appends the caption to it directly.
    EdDir->setText(folder.endsWith('/') ? folder : folder + "/");
    // Sorting is off while rows are filled: with it on, the table would re-sort after each setItem
    // and `index` would no longer point at the row being filled.
    LVfiles->setSortingEnabled(false);
    LVfiles->setRowCount(0);
    const QIcon own = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon other = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const TProfileListRow& row :
         ReadProfileList(folder.toStdString(), ProjectFile.toStdString())) {
        const int index = LVfiles->rowCount();
        LVfiles->insertRow(index);
        const QString caption = QString::fromStdString(row.Caption);
        // The number decides the order of the files.
        auto* name = new TSortedItem(caption, caption.section('.', -1).toInt());
        name->setIcon(row.OwnProgram ? own : other);
        name->setData(kOwnRole, row.OwnProgram);
        const QString program = QString::fromStdString(row.ProgramPath);
        QTableWidgetItem* cells[] = {
            name,
            new TSortedItem(shown(row.Created), row.Created),
            new TSortedItem(program, program),
            new TSortedItem(row.ProgramDate ? shown(*row.ProgramDate) : "-",
                            row.ProgramDate ? QVariant(*row.ProgramDate) : QVariant(QDateTime())),
        };
        for (int column = 0; column < 4; ++column) {
            // Another program's file can never be selected.
            if (!row.OwnProgram) cells[column]->setFlags(Qt::ItemIsEnabled);
            LVfiles->setItem(index, column, cells[column]);
        }
    }
    LVfiles->setSortingEnabled(true);
    // BtnAllClick makes the preselection: the project's own files.
    BtnAllClick();
}

bool TFrmProfiles::IsOwnRow(int row) const {
    const QTableWidgetItem* item = LVfiles->item(row, 0);
    // A row without a first item counts as foreign.
    return item && item->data(kOwnRole).toBool();
}

QString TFrmProfiles::qvFileName(int row) const {
    NoteLastAction("TFrmProfiles.qvFileName");
    // The row is the row's place after sorting, so SelectedFiles returns names in the order the
    // user sees.
    return EdDir->text() + LVfiles->item(row, 0)->text();
}

QStringList TFrmProfiles::SelectedFiles() const {
    QStringList files;
    for (int row = 0; row < LVfiles->rowCount(); ++row)
        if (LVfiles->item(row, 0)->isSelected()) files << qvFileName(row);
    return files;
}

void TFrmProfiles::BtnAllClick() {
    NoteLastAction("TFrmProfiles.BtnAll");
    // After All, the shared place offers None, and BtnNoneClick turns it back.
    BtnAll->hide();
    BtnNone->show();
    // Clearing first drops any rows the user had picked, foreign ones included.
    LVfiles->clearSelection();
    for (int row = 0; row < LVfiles->rowCount(); ++row)
        if (IsOwnRow(row))
            for (int column = 0; column < LVfiles->columnCount(); ++column)
                LVfiles->item(row, column)->setSelected(true);
}

void TFrmProfiles::BtnNoneClick() {
    NoteLastAction("TFrmProfiles.BtnNone");
    LVfiles->clearSelection();
    BtnNone->hide();
    BtnAll->show();
}
