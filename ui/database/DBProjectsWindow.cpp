/*
 * Builds the projects window: a button row, then the projects table and the settings panel split
 * vertically, then a note label. Rows come from TProjectsModel through Reload, which keeps the
 * current project selected by id across the re-read and then refreshes the panel through
 * showCurrentRow. Edits in the panel arrive as textEdited or valueChosen signals and are posted
 * one column at a time by postColumn, which reloads after each attempt, refused or not. Commands
 * that change projects go through TProjectSession or the host callbacks and then reload.
 */
#include "ui/database/DBProjectsWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "database/DataError.h"
#include "database/ProjectRowEdit.h"
#include "database/ProjectSession.h"
#include "database/ProjectsModel.h"
#include "database/WK_Data.h"
#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "shell/core/ListSearch.h"
#include "ui/database/DataTextsLanguage.h"
#include "ui/database/ProjectSettingsPanel.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/Help.h"
#include "ui/kit/ListLayout.h"
#include "ui/kit/NamedWidget.h"

TFrmDBProjects::TFrmDBProjects(QWidget* owner, TWK_Data& data, TProjectSession& session,
                               TProjectsWindowHost host)
    : TFrmChildWin(owner, "TFrmDBProjects"),
      BtnTake(Named(new QPushButton(this), "BtnTake")),
      BtnLoad(Named(new QPushButton(this), "BtnLoad")),
      Button2(Named(new QPushButton(this), "Button2")),
      HelpBtn(Named(new QPushButton(this), "HelpBtn")),
      DBGrid1(new QTableView(this)),
      Model(new TProjectsModel(data.texts(), this)),
      Settings(new TProjectSettingsPanel(this)),
      data_(data),
      session_(session),
      host_(std::move(host)) {
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {BtnTake, BtnLoad, Button2, HelpBtn})
        buttons->addWidget(each);
    buttons->addStretch();
    auto* note = new QLabel(this);
    note->setObjectName("LNote");
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(Model);
    DBGrid1->setSortingEnabled(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(DBGrid1);
    splitter->addWidget(Settings);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);
    layout->addWidget(note);
    resize(720, 600);
    // selectionModel() exists only once setModel has run above, so this connect must come after
    // it; without it the panel would not follow the current row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmDBProjects::showCurrentRow);
    connect(Settings, &TProjectSettingsPanel::textEdited, this,
            [this](const QString& column, const QString& text) {
                // The value is built lazily so that ProjectColumnValue runs inside postColumn's
                // try block, and a TDataError from the conversion is reported like one from the
                // post; capturing by reference is sound because postColumn calls the function
                // before it returns.
                postColumn(column, [&] {
                    return ProjectColumnValue(column.toStdString(), text.toStdString());
                });
            });
    connect(Settings, &TProjectSettingsPanel::valueChosen, this,
            [this](const QString& column, qint64 value) {
                // Check boxes send 0 or 1 and the combo boxes send their item index, so each is
                // posted as a 64-bit integer field value.
                postColumn(column, [value] { return TFieldValue{std::int64_t{value}}; });
            });
    connect(Settings, &TProjectSettingsPanel::projectFileDoubleClicked, this,
            &TFrmDBProjects::ChooseProjectFile);
    // Fills the list and the panel once during construction; showEvent reads them again on each
    // later show.
    Reload();
    connect(BtnTake, &QPushButton::clicked, this, &TFrmDBProjects::BtnTakeClick);
    connect(BtnLoad, &QPushButton::clicked, this, &TFrmDBProjects::BtnLoadClick);
    connect(Button2, &QPushButton::clicked, this, &TFrmDBProjects::Button2Click);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(this, "index"); });
    // index.column() is the model's logical column, so this still finds the ProjectFile column
    // after the user drags header sections around.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (Model->columnName(index.column()) == "ProjectFile") ChooseProjectFile();
    });
    // The texts are applied once here and then again on each retranslated signal, which re-titles
    // the model and refills the panel's combo items and hints.
    texts_ = new TFormTexts(this, objectName());
    applyTexts();
    connect(texts_, &TFormTexts::retranslated, this, &TFrmDBProjects::applyTexts);
    new TFrmSize(this);
    // The column layout is saved under "DBProjectsGrid" when the window is destroyed.
    layout_ = new TListLayout(this, DBGrid1, "DBProjectsGrid");
}

TFrmDBProjects::~TFrmDBProjects() {
    layout_->Save();
}

// Re-reads on every show, so posts made by another instance appear.
void TFrmDBProjects::showEvent(QShowEvent* event) {
    Reload();
    TFrmChildWin::showEvent(event);
}

// Ctrl+F starts the search; every other key goes to the base window's handling.
void TFrmDBProjects::handleKey(QKeyCombination key) {
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_F))
        MyFind();
    else
        TFrmChildWin::handleKey(key);
}

// Searches the column of the current cell, or column 0 when no cell is current. The values are
// gathered in the model's row order, so the search follows the sorted order shown in the grid.
void TFrmDBProjects::MyFind() {
    const QModelIndex current = DBGrid1->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    const QString title = Model->headerData(column, Qt::Horizontal).toString();
    const auto text = Dialogs().input(this, texts_->GetText("@findcap"),
                                      texts_->GetText("@findprompt").arg(title));
    // A cancelled input or an empty text does nothing.
    if (!text || text->isEmpty()) return;
    QStringList values;
    for (int row = 0; row < Model->rowCount(); ++row)
        values << Model->index(row, column).data().toString();
    // The current row is passed as the starting point, or -1 when no row is current.
    const int hit = FindNextRow(values, current.isValid() ? current.row() : -1, *text);
    // When nothing matches, a message is shown and the current cell stays where it was.
    if (hit < 0) {
        Dialogs().information(this, texts_->GetText("@findcap"), texts_->GetText("@nomore"));
        return;
    }
    DBGrid1->setCurrentIndex(Model->index(hit, column));
}

// The id is read before the model is re-read, because the old row index may point to a different
// project afterwards. If the id is gone, SelectProject changes nothing.
void TFrmDBProjects::Reload() {
    const std::int32_t selected = SelectedProjectID();
    Model->reload(data_);
    SelectProject(selected);
    showCurrentRow();
}

void TFrmDBProjects::showCurrentRow() {
    const QModelIndex current = DBGrid1->currentIndex();
    // With no current row the panel gets nullptr and shows itself empty and disabled.
    Settings->ShowRow(current.isValid() ? &Model->record(current.row()) : nullptr);
}

// Does nothing without a current project. Only TDataError is caught; other exceptions pass to the
// caller. The Reload that follows brings the panel back to the row as stored. For example,
// clicking DBCheckBox1 posts 1 into "AddBeginEnd" and then re-reads the row.
void TFrmDBProjects::postColumn(const QString& column, const std::function<TFieldValue()>& value) {
    const std::int32_t id = SelectedProjectID();
    if (id == -1) return;
    try {
        PostProjectColumn(data_, id, column.toStdString(), value());
    } catch (const TDataError& error) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(error.what()));
    }
    Reload();
}

void TFrmDBProjects::applyTexts() {
    Model->setTitles(DataTextsInCurrentLanguage());
    // Each combo list is a single text with its items separated by '|'.
    const auto items = [this](const char* key) { return texts_->GetText(key).split(u'|'); };
    // The hints are keyed by column name, and the panel puts each one on the edit bound to that
    // column.
    Settings->SetTexts(items("@formatstyles"), items("@casestyles"),
                       {{"CompilerSyms", texts_->GetText("@hintsyms")},
                        {"DataModSpecific", texts_->GetText("@hintspecific")},
                        {"DataModShared", texts_->GetText("@hintshared")}});
}

std::int32_t TFrmDBProjects::SelectedProjectID() const {
    const QModelIndex current = DBGrid1->currentIndex();
    // -1 stands for "no row", which postColumn, Button2Click and ChooseProjectFile all test for.
    return current.isValid() ? Model->projectID(current.row()) : -1;
}

void TFrmDBProjects::SelectProject(std::int32_t id) {
    // A linear scan over the rows; when no row has the id, the selection is left unchanged.
    for (int row = 0; row < Model->rowCount(); ++row) {
        if (Model->projectID(row) != id) continue;
        DBGrid1->selectRow(row);
        return;
    }
}

QString TFrmDBProjects::selectedProjectFile() const {
    const QModelIndex current = DBGrid1->currentIndex();
    // No current row gives an empty path, which BtnLoadClick treats as "nothing to load".
    if (!current.isValid()) return {};
    return QString::fromStdString(Model->record(current.row()).textOr("ProjectFile"));
}

void TFrmDBProjects::BtnTakeClick() {
    // A host without the callback passes an empty file name, the same as when no project is open.
    const std::string projectFile = host_.CurrentProjectFile ? host_.CurrentProjectFile() : "";
    try {
        // Selects the returned project after the reload. A failure from any std::exception is
        // shown and the list is left unchanged.
        const std::int32_t id = session_.TakeProject(projectFile);
        Reload();
        SelectProject(id);
    } catch (const std::exception& error) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(error.what()));
    }
}

void TFrmDBProjects::BtnLoadClick() {
    NoteLastAction("TFrmDBProjects.BtnLoadClick");
    const QString projectFile = selectedProjectFile();
    // Loads only when the row has a file and the host supplied a loader.
    if (!projectFile.isEmpty() && host_.LoadSourceFile)
        host_.LoadSourceFile(projectFile.toStdString());
}

void TFrmDBProjects::Button2Click() {
    const std::int32_t id = SelectedProjectID();
    if (id == -1) return;
    // Reloads only when DeleteProject reports that the project was deleted.
    if (session_.DeleteProject(id)) Reload();
}

void TFrmDBProjects::ChooseProjectFile() {
    NoteLastAction("TFrmDBProjects.DBGrid1DblClick");
    const std::int32_t id = SelectedProjectID();
    if (id == -1) return;
    // The file dialog opens in the folder of the row's current project file.
    const QString chosen = Dialogs().openFile(this, texts_->GetText("@selectdpr"),
                                              QFileInfo(selectedProjectFile()).absolutePath(),
                                              texts_->GetText("@dprfilter"));
    // Cancelling the file dialog changes nothing.
    if (chosen.isEmpty()) return;
    try {
        session_.ChooseProjectFile(id, chosen.toStdString());
    } catch (const std::exception& error) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(error.what()));
    }
    // Reloads even after a refusal, so the row shows what is stored.
    Reload();
}
