/*
 * Lists the routines of the current project in a read-only, sortable grid fed by TFunctionsModel,
 * reloaded when the window is built and each time it is shown. Opening a row, by the Open button
 * or a double-click, resolves its Module against the folder of the project's ProjectFile, reads
 * that file, finds the routine's line and passes path and line to the target set with
 * SetSourceTarget. Open stays disabled until such a target is set. Search looks for a
 * case-insensitive FuncName prefix, wrapping round from the row after the current one. The grid's
 * column layout is kept under "DBFuncsGrid" and saved when the window is destroyed.
 */
#include "ui/database/DBFuncsWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "database/FunctionsModel.h"
#include "database/RoutineLocation.h"
#include "database/WK_Data.h"
#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/database/DataTextsLanguage.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/ListLayout.h"

namespace {

QPushButton* button(QWidget* parent, const char* name) {
    auto* made = new QPushButton(parent);
    made->setObjectName(name);
    made->setFlat(true);
    return made;
}

// Index of the model column called `name`, or -1 when there is none; BtnSearchClick gives up on
// -1.
int columnOf(const TFunctionsModel& model, const std::string& name) {
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.columnName(column) == name) return column;
    return -1;
}

}  // namespace

TFrmDBFuncs::TFrmDBFuncs(QWidget* owner, TWK_Data& data,
                         std::function<std::int32_t()> currentProject)
    : TFrmChildWin(owner, "TFrmDBFuncs"),
      BtnOpen(button(this, "BtnOpen")),
      BtnSearch(button(this, "BtnSearch")),
      BtnQuit(button(this, "BtnQuit")),
      DBSrchGrid1(new QTableView(this)),
      Model(new TFunctionsModel(DataTextsInCurrentLanguage(), this)),
      data_(data),
      currentProject_(std::move(currentProject)) {
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {BtnOpen, BtnSearch, BtnQuit})
        buttons->addWidget(each);
    buttons->addStretch();
    DBSrchGrid1->setObjectName("DBSrchGrid1");
    DBSrchGrid1->setModel(Model);
    DBSrchGrid1->setSortingEnabled(true);
    DBSrchGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBSrchGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBSrchGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBSrchGrid1->setWordWrap(true);
    DBSrchGrid1->horizontalHeader()->setSectionsMovable(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(DBSrchGrid1);
    resize(720, 320);
    Reload();
    // Starts without a target, so Open is disabled until a caller supplies one.
    SetSourceTarget(nullptr);
    connect(BtnOpen, &QPushButton::clicked, this, &TFrmDBFuncs::DBSrchGrid1DblClick);
    connect(DBSrchGrid1, &QTableView::doubleClicked, this, &TFrmDBFuncs::DBSrchGrid1DblClick);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmDBFuncs::BtnSearchClick);
    connect(BtnQuit, &QPushButton::clicked, this, &QWidget::close);
    texts_ = new TFormTexts(this, objectName());
    // The model's column titles follow a change of language, not only the window's own texts.
    connect(texts_, &TFormTexts::retranslated, this,
            [this] { Model->setTitles(DataTextsInCurrentLanguage()); });
    new TFrmSize(this);
    layout_ = new TListLayout(this, DBSrchGrid1, "DBFuncsGrid");
}

TFrmDBFuncs::~TFrmDBFuncs() {
    layout_->Save();
}

void TFrmDBFuncs::SetSourceTarget(IRoutineSourceTarget* target) {
    target_ = target;
    BtnOpen->setEnabled(target_ != nullptr);
}

// Reloads on every show so the rows follow the project that is current at that moment.
void TFrmDBFuncs::showEvent(QShowEvent* event) {
    Reload();
    TFrmChildWin::showEvent(event);
}

void TFrmDBFuncs::Reload() {
    Model->reload(data_, currentProject_());
}

QString TFrmDBFuncs::projectFolder() const {
    const std::int32_t project = currentProject_();
    // No current project (-1) means no folder; so do an unknown project and an empty ProjectFile.
    if (project == -1) return {};
    const auto row = data_.FindProject(project);
    const QString projectFile = row ? QString::fromStdString(row->textOr("ProjectFile")) : "";
    return projectFile.isEmpty() ? QString() : QFileInfo(projectFile).absolutePath();
}

void TFrmDBFuncs::DBSrchGrid1DblClick() {
    NoteLastAction("TFrmDBFuncs.DBSrchGrid1DblClick");
    const QModelIndex current = DBSrchGrid1->currentIndex();
    if (!target_ || !current.isValid()) return;
    const TRecord& row = Model->record(current.row());
    const QString folder = projectFolder();
    // Without a folder the path stays empty, which sends the next step to the error dialog.
    const QString path = folder.isEmpty()
                             ? QString()
                             : QDir(folder).filePath(QString::fromStdString(row.textOr("Module")));
    QFile unit(path);
    // An empty path, a path that is not a regular file, or a file that cannot be opened all show
    // the not-found message and open nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !unit.open(QIODevice::ReadOnly)) {
        Dialogs().error(this, path,
                        DMStrings().GetText("@dprnotfound") + "\n" + DMStrings().GetText("@dpr2") +
                            "\n" + DMStrings().GetText("@dpr3"));
        return;
    }
    const auto line = FindRoutineLine(unit.readAll().toStdString(), row.textOr("FuncName"));
    target_->ShowFileAt(path, line.value_or(1));
}

void TFrmDBFuncs::BtnSearchClick() {
    const auto text =
        Dialogs().input(this, texts_->GetText("@locate"), texts_->GetText("@locateprompt"));
    const int column = columnOf(*Model, "FuncName");
    // A cancelled or empty input, or a model without FuncName, does nothing.
    if (!text || text->isEmpty() || column < 0) return;
    const int rows = Model->rowCount();
    const int start =
        DBSrchGrid1->currentIndex().isValid() ? DBSrchGrid1->currentIndex().row() : -1;
    // The search starts after the current row and takes that row last: with 5 rows and row 3
    // current it checks 4, 0, 1, 2, 3. With no current row, start is -1 and it checks 0 to 4.
    for (int step = 1; step <= rows; ++step) {
        const int row = (start + step) % rows;
        if (!Model->index(row, column).data().toString().startsWith(*text, Qt::CaseInsensitive))
            continue;
        DBSrchGrid1->selectRow(row);
        DBSrchGrid1->scrollTo(Model->index(row, column));
        return;
    }
}
