/*
 * Shows the project's units in a sortable table and runs the project manager's unit jobs on the
 * rows the user selected. Refresh rebuilds the table from Manager.Rows and stores each row's index
 * in its first cell, so selection and double-clicks map back to the manager after sorting. Every
 * job goes through runJob. runJob copies the selection into the rows and clears the error list. It
 * switches commands off while the job runs, then refreshes the table and shows any errors.
 * FrmProject returns the last window built until that window is destroyed.
 */
#include "ui/runs/ProjectWindow.h"

#include <optional>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "engine/PasPPrint.h"
#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/ListLayout.h"
#include "ui/kit/SortedTableItem.h"
#include "ui/kit/ToolBarLook.h"

namespace {

// QPointer becomes null when the window is destroyed, so FrmProject then returns nullptr instead
// of a dangling pointer.
QPointer<TFrmProject> projectWindow;

constexpr int kColumnCount = 7;
// Holds the index into Manager.Rows on each row's first cell; table rows move when sorted, but
// this index stays with its row.
constexpr int kRowRole = Qt::UserRole;
constexpr int kSortRole = TSortedTableItem::SortRole;

// A list cell that sorts by its sort key: names with missing files after the
// others, ranges by their first branch, figures by value (empty ones lowest).
using TUnitItem = TSortedTableItem;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// The cells of one row, column 0 first.
QList<TUnitItem*> rowItems(const TProjectRow& row) {
    QList<TUnitItem*> items;
    items.append(
        new TUnitItem(text(row.Caption), QString(row.Missing() ? "1" : "0") + text(row.Caption)));
    items.append(new TUnitItem(text(row.BranchesText()), row.Module.FirstBranch));
    for (const std::string& figure : row.Metrics) {
        // Blank figures sort as -1, below every zero or positive count.
        auto* item = new TUnitItem(text(figure), figure.empty() ? -1 : std::stoi(figure));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    return items;
}

}  // namespace

TFrmProject* FrmProject() {
    return projectWindow;
}

TFrmProject::TFrmProject(QWidget* owner, TPasPPrint& engine,
                         std::function<void(const std::string&)> loadSourceFile)
    : TFrmChildWin(owner, "TFrmProject"),
      Manager(engine),
      ToolBar1(new QToolBar(this)),
      ToolForm(command("ToolForm", "Ctrl+Shift+F", [this] { ProcessSelected(tia_nothing); })),
      ToolInst(command("ToolInst", "", [this] { ProcessSelected(tia_instrument); })),
      ToolDeIn(command("ToolDeIn", "", [this] { ProcessSelected(tia_deinstrument); })),
      PostMortemCode1(
          command("PostMortemCode1", "Ctrl+Shift+M", [this] { ProcessSelected(tia_postmortem); })),
      RemovePostMortemCode1(command("RemovePostMortemCode1", "Ctrl+Shift+P",
                                    [this] { ProcessSelected(tia_removepostmortem); })),
      CheckScopes(command("CheckScopes", "Ctrl+Shift+K", [this] { CheckScopesClick(); })),
      DatabaseUsage1(command("DatabaseUsage1", "Ctrl+Shift+D", [this] { DatabaseUsage1Click(); })),
      ScanStrings(command("ScanStrings", "Ctrl+Shift+S", [this] { ScanStringsClick(); })),
      ToolButton1(command("ToolButton1", "", [this] { ToolButton1Click(); })),
      CallGraph1(command("CallGraph1", "Ctrl+Shift+G", [this] { CallGraph1Click(); })),
      SelectAll1(new QAction(this)),
      CombineUnits1(command("CombineUnits1", "Ctrl+Shift+C", [this] { CombineUnits1Click(); })),
      TBZip(command("TBZip", "", [this] { TBZipClick(); })),
      ListView1(new QTableWidget(0, kColumnCount, this)),
      engine_(engine),
      loadSourceFile_(std::move(loadSourceFile)) {
    // Sets the window that FrmProject returns; a window built later replaces it.
    projectWindow = this;
    ToolBar1->setObjectName("ToolBar1");
    ShowWholeToolBar(ToolBar1);
    ToolForm->setIcon(ToolIcon("format-justify-left", QStyle::SP_FileDialogContentsView));
    ToolInst->setIcon(ToolIcon("list-add", QStyle::SP_DialogApplyButton));
    ToolDeIn->setIcon(ToolIcon("list-remove", QStyle::SP_DialogResetButton));
    ToolButton1->setIcon(ToolIcon("view-refresh", QStyle::SP_BrowserReload));
    TBZip->setIcon(ToolIcon("package-x-generic", QStyle::SP_DirIcon));
    ToolBar1->addActions({ToolForm, ToolInst, ToolDeIn, ToolButton1, TBZip});
    SelectAll1->setObjectName("SelectAll1");
    SelectAll1->setShortcut(QKeySequence("Ctrl+Shift+A"));
    // WidgetWithChildrenShortcut limits these shortcuts to this window and its table, so the same
    // keys can be used in other windows.
    SelectAll1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(SelectAll1, &QAction::triggered, this, &TFrmProject::SelectAll1Click);

    ListView1->setObjectName("ListView1");
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->verticalHeader()->hide();
    ListView1->horizontalHeader()->setSectionsMovable(true);
    ListView1->setSortingEnabled(true);
    // The context menu is built from the table's actions, so the list below also sets the menu's
    // order.
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListView1->addActions({ToolForm, ToolInst, ToolDeIn, PostMortemCode1, RemovePostMortemCode1,
                           CheckScopes, DatabaseUsage1, ScanStrings, CallGraph1, ToolButton1,
                           SelectAll1, CombineUnits1});
    addAction(SelectAll1);
    connect(ListView1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { openRow(row); });
    connect(ListView1, &QTableWidget::itemSelectionChanged, this, &TFrmProject::updateCommands);
    // Header clicks are logged as an action, with the column's current title.
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        NoteLastAction("ListView1.CustomSort " +
                       ListView1->horizontalHeaderItem(column)->text().toStdString());
    });
    // Lets Enter open the current row; see eventFilter.
    ListView1->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(ListView1);
    resize(560, 360);
    texts_ = new TFormTexts(this, objectName());
    applyTexts();
    connect(texts_, &TFormTexts::retranslated, this, &TFrmProject::applyTexts);
    new TFrmSize(this);
    // Keeps the table's layout under "ProjectDsp"; the destructor saves it.
    layout_ = new TListLayout(this, ListView1, "ProjectDsp");
    // The manager reports problems as text keys, which are looked up in this window's texts.
    Manager.ReportProblem = [this](const std::string& key) {
        Dialogs().error(this, DMStrings().GetText("@error"), texts_->GetText(text(key)));
    };
    OpenWithShell = [](const std::string& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(text(file)));
    };
    // Starts empty, so the table, commands and title are set before any project is opened.
    ClearProject();
}

TFrmProject::~TFrmProject() {
    // Runs in the destructor body, before Qt deletes the child table that the layout refers to.
    layout_->Save();
}

// Builds an action owned by the window. Each trigger is logged under the action's object name
// before the handler runs. An empty shortcut string gives no shortcut.
QAction* TFrmProject::command(const char* name, const char* shortcut,
                              std::function<void()> handler) {
    auto* made = new QAction(this);
    made->setObjectName(name);
    made->setShortcut(QKeySequence(shortcut));
    made->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(made);
    // `name` is captured as a pointer, so it must outlive the action, as the string literals
    // passed above do.
    connect(made, &QAction::triggered, this, [name, handler = std::move(handler)] {
        NoteLastAction(name);
        handler();
    });
    return made;
}

void TFrmProject::OpenProject(const std::string& projectFile, const std::vector<std::string>& units,
                              bool runtimeUnitAdded) {
    Manager.OpenProject(projectFile, units, runtimeUnitAdded);
    // After opening, the table is sorted by name, and this is logged as if the user had clicked
    // column 0.
    NoteLastAction("ListView1.CustomSort 0");
    ListView1->sortByColumn(0, Qt::AscendingOrder);
    Refresh();
    applyTexts();
    emit projectOpened(text(Manager.DprFile));
}

void TFrmProject::ClearProject() {
    Manager.ClearProject();
    Refresh();
    applyTexts();
}

void TFrmProject::SelectAll1Click() {
    NoteLastAction("SelectAll1");
    Manager.SelectAll();
    Refresh();
}

void TFrmProject::ProcessSelected(TIA action) {
    runJob([this, action] { Manager.ProcessSelected(action); });
}

void TFrmProject::CheckScopesClick() {
    // Checking Busy here also keeps AfterScopeCheck from running while a job is under way; runJob
    // checks Busy again.
    if (Manager.Busy) return;
    runJob([this] { Manager.CheckScopes(); });
    // Runs after runJob has refreshed the table.
    if (AfterScopeCheck) AfterScopeCheck();
}

void TFrmProject::DatabaseUsage1Click() {
    if (Manager.Busy) return;
    runJob([this] { Manager.DatabaseUsage(); });
    if (AfterDatabaseUsage) AfterDatabaseUsage();
}

void TFrmProject::ScanStringsClick() {
    runJob([this] { Manager.ScanStrings(); });
}

void TFrmProject::ToolButton1Click() {
    runJob([this] { Manager.CompleteUnits(); });
    // After the unit list is completed, the table is sorted by name again, as on opening.
    NoteLastAction("ListView1.CustomSort 0");
    ListView1->sortByColumn(0, Qt::AscendingOrder);
}

void TFrmProject::SetCallGraph(ICallGraphUnits* graph, std::function<void()> update) {
    callGraph_ = graph;
    callGraphUpdate_ = std::move(update);
    // Enabled only when a graph is set and the toolbar is enabled, that is, while no job of this
    // window runs.
    CallGraph1->setEnabled(callGraph_ && ToolBar1->isEnabled());
}

void TFrmProject::CallGraph1Click() {
    // Without a graph, or while busy, both the job and the update call are skipped.
    if (!callGraph_ || Manager.Busy) return;
    runJob([this] { Manager.ProcessForCallGraph(*callGraph_); });
    if (callGraphUpdate_) callGraphUpdate_();
}

void TFrmProject::runJob(const std::function<void()>& job) {
    if (Manager.Busy) return;
    // Copied before the job because the manager acts on each row's Selected flag, not on the
    // table.
    takeSelection();
    TFrmErrors* errors = FrmErrors();
    errors->clear();
    // This job's engine warnings go into the error window's warning list.
    engine_.WarningListbox = &errors->warningList();
    {
        // The main window's busy state switches these commands with its own.
        // The commands come back also when the job throws.
        struct TOwnCommandsOff {
            TFrmProject* Window;
            explicit TOwnCommandsOff(TFrmProject* window) : Window(window) {
                Window->SetCommandsEnabled(false);
            }
            ~TOwnCommandsOff() { Window->SetCommandsEnabled(true); }
        };
        std::optional<TBusyScope> busy;
        std::optional<TOwnCommandsOff> ownCommandsOff;
        // Only one of the two scopes is entered; with EngineBusy unset, the window switches only
        // its own commands.
        if (EngineBusy)
            busy.emplace(*EngineBusy);
        else
            ownCommandsOff.emplace(this);
        job();
    }
    // Rebuilds the table from the rows the job changed. It is reached only when the job returns
    // normally; the commands are already back on by then.
    Refresh();
    // The error window opens only when errors were listed; warnings alone do not open it.
    if (errors->LBErrors->count() > 0) errors->show();
}

void TFrmProject::SetCommandsEnabled(bool enabled) {
    ToolBar1->setEnabled(enabled);
    TBZip->setEnabled(enabled);
    for (QAction* each : ListView1->actions())
        each->setEnabled(enabled);
    CallGraph1->setEnabled(enabled && callGraph_);
    // On re-enabling, the selection-dependent commands are reset to what the selection allows,
    // instead of all being left on.
    if (enabled) updateCommands();
}

void TFrmProject::takeSelection() {
    // Every row is cleared first, so afterwards a row is selected exactly when its table row is.
    for (TProjectRow& row : Manager.Rows)
        row.Selected = false;
    for (const QModelIndex& index : ListView1->selectionModel()->selectedRows()) {
        // Reads the stored index, because table rows may be in sorted order.
        const int row = ListView1->item(index.row(), 0)->data(kRowRole).toInt();
        Manager.Rows[static_cast<std::size_t>(row)].Selected = true;
    }
}

void TFrmProject::Refresh() {
    const QIcon instrumented = style()->standardIcon(QStyle::SP_DialogApplyButton);
    // Sorting is off while filling; with it on, each setItem could move a row mid-fill and put
    // later cells into the wrong row.
    ListView1->setSortingEnabled(false);
    ListView1->clearContents();
    ListView1->setRowCount(static_cast<int>(Manager.Rows.size()));
    for (int row = 0; row < ListView1->rowCount(); ++row) {
        const TProjectRow& unit = Manager.Rows[static_cast<std::size_t>(row)];
        const QList<TUnitItem*> items = rowItems(unit);
        // The row's index in Manager.Rows at fill time; it stays with the item when the table is
        // sorted.
        items.front()->setData(kRowRole, row);
        if (unit.Instrumented) items.front()->setIcon(instrumented);
        for (int column = 0; column < items.size(); ++column)
            ListView1->setItem(row, column, items[column]);
    }
    // Turning sorting back on re-sorts by the current column, so table rows and Manager.Rows
    // indices may differ from here on.
    ListView1->setSortingEnabled(true);
    ListView1->clearSelection();
    // Restores the selection from the Selected flags, looking up each sorted row's stored index.
    for (int row = 0; row < ListView1->rowCount(); ++row) {
        const int unit = ListView1->item(row, 0)->data(kRowRole).toInt();
        if (!Manager.Rows[static_cast<std::size_t>(unit)].Selected) continue;
        ListView1->selectionModel()->select(
            ListView1->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    updateCommands();
}

void TFrmProject::updateCommands() {
    // Format, instrument and deinstrument need one or more selected rows and no running job.
    // Combining needs two or more rows and an enabled toolbar.
    const bool any = ListView1->selectionModel()->hasSelection();
    for (QAction* each : {ToolForm, ToolInst, ToolDeIn})
        each->setEnabled(any && !Manager.Busy);
    CombineUnits1->setEnabled(ToolBar1->isEnabled() && !Manager.Busy &&
                              ListView1->selectionModel()->selectedRows().size() >= 2);
}

void TFrmProject::openRow(int row) {
    const int unit = ListView1->item(row, 0)->data(kRowRole).toInt();
    const TProjectRow& chosen = Manager.Rows[static_cast<std::size_t>(unit)];
    // A unit whose file is missing gets a notice instead of being loaded.
    if (chosen.Missing()) {
        Dialogs().information(this, windowTitle(), texts_->GetText("@nosource"));
        return;
    }
    if (loadSourceFile_) loadSourceFile_(chosen.Module.ModuleFile);
}

bool TFrmProject::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and keypad Enter both open the current row. The key is consumed only when there
        // is a current row; otherwise it passes on.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && ListView1->currentRow() >= 0) {
            openRow(ListView1->currentRow());
            return true;
        }
    }
    return TFrmChildWin::eventFilter(watched, event);
}

void TFrmProject::applyTexts() {
    ListView1->setHorizontalHeaderLabels(texts_->GetText("@columns").split(u'|'));
    // With no project open, the title is the form's own caption. Otherwise it is "@caption" and
    // the project file's name without its folder, e.g. "/src/app.dpr" gives the caption followed
    // by "app.dpr".
    if (Manager.DprFile.empty()) {
        setWindowTitle(texts_->componentTexts("%Form%").value(0));
        return;
    }
    setWindowTitle(texts_->GetText("@caption") + " " + QFileInfo(text(Manager.DprFile)).fileName());
}
