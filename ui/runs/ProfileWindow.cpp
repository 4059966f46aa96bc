/*
 * Builds the profile window and fills it from ProfileResults. The window has a tool bar and three
 * tabs: a tree of project, units and routines beside a detail list, a module list, and a chart of
 * threads. AddProfileResults clears the window, checks that the first result file and the
 * branch-name file exist, and lets the host choose files. It imports them with progress, then
 * builds one profile tree for the tree and the module list and charts the threads of the last
 * file. A change of tree node, thread or small-entry filter calls FillDetailList. FillDetailList
 * queries FillDetail at the node's level and keeps the answer in detail_, which both the bar
 * delegate and the printed report read. Moving in the detail list opens the row's unit at its
 * branch.
 */
#include "ui/runs/ProfileWindow.h"

#include <filesystem>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include "engine/SafeFile.h"
#include "engine/TempFactory.h"
#include "engine/Trace.h"
#include "runs/ProfileExport.h"
#include "runs/ProfileFiles.h"
#include "runs/TimeScale.h"
#include "shell/core/FormTexts.h"
#include "shell/core/FormatText.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/ListLayout.h"
#include "ui/kit/ToolBarLook.h"
#include "ui/runs/ProfileDelegates.h"
#include "ui/runs/ProfileReport.h"
#include "ui/runs/ResultList.h"
#include "ui/runs/SourceWindow.h"

namespace {

// Shows a result-file reader's messages in plain message boxes.
class TDialogReadReport : public IProfileReadReport {
  public:
    // Import gets this as its sink for read errors; each error becomes an information box titled
    // with the application's name.
    explicit TDialogReadReport(QWidget* parent) : parent_(parent) {}
    void ShowReadError(const std::string& text) override {
        Dialogs().information(parent_, QCoreApplication::applicationName(),
                              QString::fromStdString(text));
    }

  private:
    QWidget* parent_;
};

}  // namespace

namespace {

// The icon of the tool-bar command `name`.
QIcon ProfileToolIcon(const QString& name) {
    if (name == "BtnNotepad") return ToolIcon("text-x-generic", QStyle::SP_FileIcon);
    if (name == "tbExcel")
        return ToolIcon("x-office-spreadsheet", QStyle::SP_FileDialogDetailedView);
    if (name == "ToolButton1")
        return ToolIcon("document-print-preview", QStyle::SP_FileDialogContentsView);
    if (name == "ToolButton3") return ToolIcon("view-filter", QStyle::SP_FileDialogListView);
    if (name == "ToolButton7") return ToolIcon("text-x-script", QStyle::SP_DialogOpenButton);
    // Names not listed above, such as BtnNassi, get the tree icon.
    return ToolIcon("view-list-tree", QStyle::SP_DirLinkIcon);
}

// A thread's name in the thread choice and beside its bar.
QString ThreadLabel(const TThreadSpan& thread) {
    // The chart's row labels use this same text, so a bar and its entry in the thread choice read
    // alike.
    return QStringLiteral("Thread %1, Branch %2").arg(thread.ThreadId).arg(thread.FirstBranch);
}

}  // namespace

TFrmProfile::TFrmProfile(QWidget* owner, IRunResultsHost& host, TFrmSource& source)
    : TFrmChildWin(owner, "TFrmProfile"), host_(host), source_(source) {
    NoteLastAction("TFrmProfile.FormCreate");
    auto* tools = new QToolBar(this);
    ShowWholeToolBar(tools);
    auto addAction = [&](const char* name, void (TFrmProfile::*slot)()) {
        QAction* action = tools->addAction(QString());
        action->setIcon(ProfileToolIcon(name));
        action->setObjectName(name);
        // A null slot leaves the action unconnected; ToolButton1 and ToolButton3 are wired by hand
        // below.
        if (slot) connect(action, &QAction::triggered, this, slot);
        return action;
    };
    BtnNotepad = addAction("BtnNotepad", &TFrmProfile::BtnNotepadClick);
    tbExcel = addAction("tbExcel", &TFrmProfile::tbExcelClick);
    ToolButton1 = addAction("ToolButton1", nullptr);
    connect(ToolButton1, &QAction::triggered, this, &TFrmProfile::PrintReport);
    tools->addSeparator();
    ToolButton3 = addAction("ToolButton3", nullptr);
    ToolButton3->setCheckable(true);
    connect(ToolButton3, &QAction::toggled, this, [this](bool on) {
        // The toggle keeps its state for the query and refills the detail list.
        FilterSmall = on;
        TVProfileClick();
    });
    SE = new QSpinBox(this);
    SE->setObjectName("SE");
    // The filter percentage runs from 0 to 20.
    SE->setRange(0, 20);
    connect(SE, &QSpinBox::valueChanged, this, [this] {
        ShowFilterCaption();
        // The caption always shows the new percentage, but the list is refilled only while the
        // filter is on.
        if (FilterSmall) TVProfileClick();
    });
    tools->addWidget(SE);
    tools->addSeparator();
    ToolButton7 = addAction("ToolButton7", &TFrmProfile::ShowSource);
    BtnNassi = addAction("BtnNassi", &TFrmProfile::BtnNassiClick);
    BtnNassi->setEnabled(false);
    // The thread choice stands beside the pages' tabs, so that the tool bar
    // keeps its room at 1024 pixels.
    auto* threadBox = new QWidget(this);
    auto* threadLayout = new QHBoxLayout(threadBox);
    threadLayout->setContentsMargins(0, 0, 4, 0);
    auto* threadLabel = new QLabel(threadBox);
    threadLabel->setObjectName("LblThread");
    cbThreads = new QComboBox(threadBox);
    cbThreads->setObjectName("cbThreads");
    cbThreads->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbThreads->setMinimumContentsLength(20);
    threadLabel->setBuddy(cbThreads);
    threadLayout->addWidget(threadLabel);
    threadLayout->addWidget(cbThreads);
    // activated comes only from the user, so the clearing and adding of items in Clear and
    // ShowThreads trigger no refill.
    connect(cbThreads, &QComboBox::activated, this, &TFrmProfile::TVProfileClick);

    PageControl1 = new QTabWidget(this);
    PageControl1->setCornerWidget(threadBox, Qt::TopRightCorner);
    auto* splitter = new QSplitter(this);
    TVProfile = new QTreeWidget(splitter);
    TVProfile->setObjectName("TVProfile");
    TVProfile->setHeaderHidden(true);
    TVProfile->setItemDelegate(new TProfileNodeDelegate(TVProfile));
    TVProfile->setMinimumWidth(220);
    // Every change of the tree's selection refills the detail list, including the one ShowTree
    // makes by selecting the root.
    connect(TVProfile, &QTreeWidget::itemSelectionChanged, this, &TFrmProfile::TVProfileClick);
    LVProfileEx = MakeResultList(splitter, "LVProfileEx");
    SortOnClickFirstDescending(LVProfileEx);
    const TDetailDelegate::TKind kinds[] = {TDetailDelegate::TKind::Excepts,
                                            TDetailDelegate::TKind::Target,
                                            TDetailDelegate::TKind::Percent};
    for (int d = 0; d < 3; ++d)
        detailDelegates_[d] =
            new TDetailDelegate(LVProfileEx, kinds[d], [this] { return detail_.MaxPercent; });
    connect(LVProfileEx, &QTableWidget::cellDoubleClicked, this, &TFrmProfile::ShowSource);
    // The filter lets key moves in the detail list open the source, as eventFilter shows.
    LVProfileEx->installEventFilter(this);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});
    PageControl1->addTab(splitter, QString());
    LVProfile2 = MakeResultList(this, "LVProfile2");
    SortOnClickFirstDescending(LVProfile2);
    LVProfile2->setColumnCount(3);
    PageControl1->addTab(LVProfile2, QString());
    Chart1 = new QChartView(new QChart, this);
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->chart()->legend()->hide();
    PageControl1->addTab(Chart1, QString());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(PageControl1, 1);

    texts_ = new TFormTexts(this, objectName());
    auto retranslate = [this] {
        const QStringList tabs = texts_->GetText("@tabs").split('|');
        for (int i = 0; i < tabs.size() && i < PageControl1->count(); ++i)
            PageControl1->setTabText(i, tabs[i]);
        SE->setToolTip(texts_->GetText("@filterhint"));
        LVProfile2->setHorizontalHeaderLabels(texts_->GetText("@modulecolumns").split('|'));
        ShowDetailCaptions();
        // Item 0 is the All entry that Clear adds first, so it is renamed with the language.
        if (cbThreads->count() > 0) cbThreads->setItemText(0, texts_->GetText("@all"));
        ShowFilterCaption();
    };
    connect(texts_, &TFormTexts::retranslated, this, retranslate);
    retranslate();
    new TListLayout(this, LVProfileEx, "ProfileDsp");
    new TListLayout(this, LVProfile2, "ProfileDsp2");
    resize(900, 560);
    new TFrmSize(this);
    // Clear sets the empty state: a root named after the project file and the All thread.
    Clear();
}

TFrmProfile::~TFrmProfile() = default;

void TFrmProfile::Clear() {
    NoteLastAction("TFrmProfile.Clear");
    LVProfileEx->setRowCount(0);
    LVProfile2->setRowCount(0);
    TVProfile->clear();
    // Emptying detail_ keeps the bar scale and the printed report from showing rows of the earlier
    // import.
    detail_ = {};
    auto* root = new QTreeWidgetItem(TVProfile);
    root->setText(
        0, QString::fromStdString(std::filesystem::path(host_.ProjectFile()).filename().string()));
    cbThreads->clear();
    cbThreads->addItem(texts_->GetText("@all"));
    cbThreads->setCurrentIndex(0);
    Chart1->chart()->removeAllSeries();
}

void TFrmProfile::AddProfileResults() {
    NoteLastAction("TFrmProfile.AddProfileResults");
    Clear();
    const std::string folder = ResultFolder(host_);
    const std::string names = BranchNameFileOf(host_);
    NoteLastAction("Read " + folder + kProfileFile + ".1, " + names);
    TProfileData& data = ProfileResults();
    // An import that finds no files leaves no data of an earlier one behind.
    data.Clear();
    // The message names exactly the files that are missing.
    QStringList missing;
    // Only the first numbered file, ".1", is looked for; the message names the pattern ".*" for
    // all of them.
    if (!std::filesystem::exists(ProfileFileName(folder, 1)))
        missing << QString::fromStdString(folder + kProfileFile + ".*");
    if (!std::filesystem::exists(names)) missing << QString::fromStdString(names);
    if (!missing.empty()) {
        NoteLastAction("Files don't exist");
        Dialogs().error(
            this, DMStrings().GetText("@error"),
            FormatText(DMStrings().GetText(missing.size() == 1 ? "@noprofilefile" : "@noprofile"),
                       missing));
        return;
    }
    NoteLastAction("Files do exist");
    // A cancelled choice imports nothing, and the window then shows the cleared data.
    if (const auto files = host_.ChooseResultFiles(folder)) {
        TDialogReadReport report(this);
        host_.ShowProgress(0);
        data.Import(*files, names, host_, report, [this](int percent) {
            host_.ShowProgress(percent);
            // Keeps the program answering through a long import.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    // Progress is hidden on every path past the checks, cancelled or not.
    host_.ShowProgress(-1);
    NoteLastAction("TFrmProfile.CollectModuleData");
    // One tree feeds both the tree view and the module list.
    const TProfileTree tree = BuildProfileTree(host_.ProjectFile(), data.Entries());
    ShowTree(tree);
    ShowModules(tree);
    ShowThreads();
    show();
    raise();
    source_.RedoProfileGlyphs();
}

void TFrmProfile::ShowTree(const TProfileTree& tree) {
    TVProfile->clear();
    // A generic lambda cannot name itself, so it receives itself as `self` to recurse through the
    // children.
    auto add = [](auto& self, QTreeWidgetItem* item, const TProfileNode& node) -> void {
        item->setText(0, QString::fromStdString(node.Text));
        item->setData(0, kNodeTimeRole, static_cast<qlonglong>(node.Time));
        for (const TProfileNode& child : node.Children)
            self(self, new QTreeWidgetItem(item), child);
    };
    auto* root = new QTreeWidgetItem(TVProfile);
    add(add, root, tree.Root);
    root->setExpanded(true);
    // Selecting the root fills the detail list through itemSelectionChanged.
    TVProfile->setCurrentItem(root);
}

void TFrmProfile::ShowModules(const TProfileTree& tree) {
    LVProfile2->setRowCount(static_cast<int>(tree.Modules.size()));
    for (int row = 0; row < static_cast<int>(tree.Modules.size()); ++row) {
        const TModuleTotals& module = tree.Modules[row];
        LVProfile2->setItem(row, 0, TextItem(QString::fromStdString(module.Unit)));
        LVProfile2->setItem(row, 1, NumberItem(module.Hits));
        LVProfile2->setItem(row, 2, NumberItem(module.Time));
    }
    Resort(LVProfile2);
}

// The filter's caption names the percentage in force.
void TFrmProfile::ShowDetailCaptions() {
    // The list shows the last columns of the whole row ("Unit" ... "% Time"), as many as it has.
    const QStringList captions = texts_->GetText("@detailcolumns").split('|');
    // The caption list holds the full row; a list with fewer columns takes the last ones. With 6
    // columns and 8 captions, first is 2, so "Unit" and "Routine" are skipped. If there are fewer
    // captions than columns, first is negative and no header changes.
    const int first = static_cast<int>(captions.size()) - LVProfileEx->columnCount();
    for (int c = 0; c < LVProfileEx->columnCount(); ++c)
        if (QTableWidgetItem* header = LVProfileEx->horizontalHeaderItem(c); header && first >= 0)
            header->setText(captions[first + c]);
}

void TFrmProfile::ShowFilterCaption() {
    // The first text given for ToolButton3 holds a placeholder that becomes the spin box's value.
    ToolButton3->setText(texts_->componentTexts("ToolButton3").value(0).arg(SE->value()));
}

void TFrmProfile::ShowThreads() {
    QChart* chart = Chart1->chart();
    chart->removeAllSeries();
    // A removed axis is no longer the chart's: it goes, not to leak one per import.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // Only the threads of the last imported file are charted and offered in the choice.
    const auto& threads = ProfileResults().LastFileThreads();
    for (int row = 0; row < static_cast<int>(threads.size()); ++row) {
        const TThreadSpan& thread = threads[row];
        const QString label = ThreadLabel(thread);
        cbThreads->addItem(label, thread.ThreadId);
        // Qt Charts has no Gantt series: one thick line per thread.
        auto* bar = new QLineSeries(chart);
        bar->setName(label);
        // A thread is a horizontal line at y = its row, running from its start time to BarEndOf.
        bar->append(thread.StartTime, row);
        bar->append(static_cast<double>(BarEndOf(thread)), row);
        QPen pen(ThreadColour(row));
        pen.setWidth(14);
        // A 14-pixel pen makes the line a bar, and flat caps keep it from reaching past its times.
        pen.setCapStyle(Qt::FlatCap);
        bar->setPen(pen);
        chart->addSeries(bar);
    }
    auto* time = new QValueAxis(chart);
    // TimeScaleOf gives the axis its range and the step between ticks, anchored at the first
    // value.
    const TTimeScale scale = TimeScaleOf(threads);
    time->setRange(static_cast<double>(scale.First), static_cast<double>(scale.Last));
    time->setTickType(QValueAxis::TicksDynamic);
    time->setTickAnchor(static_cast<double>(scale.First));
    time->setTickInterval(static_cast<double>(scale.Step));
    time->setLabelFormat("%d ms");
    // Each bar is named beside it with the thread's label, the text the
    // thread choice offers.
    auto* rows = new QCategoryAxis(chart);
    // The row axis runs from -1 to the thread count, leaving one row's space below the first bar
    // and above the last.
    rows->setRange(-1, static_cast<double>(threads.size()));
    rows->setStartValue(-1);
    // Labels sit on their values, so each one stands level with its bar.
    rows->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int row = 0; row < static_cast<int>(threads.size()); ++row)
        rows->append(ThreadLabel(threads[row]), row);
    rows->setGridLineVisible(false);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(rows, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(time);
        series->attachAxis(rows);
    }
}

QColor TFrmProfile::ThreadColour(int row) {
    // The hue steps 67 degrees per row and wraps at 360: rows 0, 1 and 2 get 0, 67 and 134, and
    // row 6 gets 42.
    return QColor::fromHsv((row * 67) % 360, 200, 220);
}

bool TFrmProfile::InfoAboutBranch(std::int32_t branch, std::int64_t& hits,
                                  std::int64_t& timeMs) const {
    return ProfileResults().InfoAboutBranch(branch, hits, timeMs);
}

void TFrmProfile::TVProfileClick() {
    FillDetailList();
}

void TFrmProfile::FillDetailList() {
    LVProfileEx->setRowCount(0);
    QTreeWidgetItem* node = TVProfile->currentItem();
    if (!node) return;
    TDetailQuery query;
    // The level follows the node's depth: the root is 0, a unit 1, a routine 2.
    query.Level = node->parent() ? (node->parent()->parent() ? 2 : 1) : 0;
    if (query.Level == 1) query.Unit = node->text(0).toStdString();
    if (query.Level == 2) {
        query.Unit = node->parent()->text(0).toStdString();
        query.Routine = node->text(0).toStdString();
    }
    // Index 0 is All and sets no thread; every other entry carries its thread id as item data.
    if (cbThreads->currentIndex() > 0) query.Thread = cbThreads->currentData().toInt();
    query.FilterSmall = FilterSmall;
    query.FilterPercent = SE->value();
    detail_ = FillDetail(ProfileResults().Entries(), query);

    const std::vector<TDetailColumn> columns = DetailColumns(query.Level);
    LVProfileEx->setColumnCount(static_cast<int>(columns.size()));
    // The full row has 8 columns, and each level drops leading ones: 8 at level 0, 7 at level 1
    // and 6 at level 2.
    const int first = 8 - static_cast<int>(columns.size());
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        // New header items are made so that ShowDetailCaptions has items to name.
        LVProfileEx->setHorizontalHeaderItem(c, new QTableWidgetItem);
        // Delegates are first taken off every column, so none stays on a column that now holds
        // another figure.
        LVProfileEx->setItemDelegateForColumn(c, nullptr);
    }
    ShowDetailCaptions();
    // Excepts is column 5 of the full row, so at level 2 (first = 2) it is column 3, and the "To"
    // and "% Time" delegates follow it.
    const int excepts = 5 - first;
    for (int d = 0; d < 3; ++d)
        LVProfileEx->setItemDelegateForColumn(excepts + d, detailDelegates_[d]);

    LVProfileEx->setRowCount(static_cast<int>(detail_.Rows.size()));
    for (int r = 0; r < static_cast<int>(detail_.Rows.size()); ++r) {
        const TDetailRow& row = detail_.Rows[r];
        int c = 0;
        if (query.Level == 0)
            LVProfileEx->setItem(r, c++, TextItem(QString::fromStdString(row.Unit)));
        if (query.Level <= 1)
            LVProfileEx->setItem(r, c++, TextItem(QString::fromStdString(row.Routine)));
        for (qint64 value : {qint64(row.Branch), qint64(row.Hits), qint64(row.Time),
                             qint64(row.Excepts), qint64(row.ExceptTarget), qint64(row.Percent)})
            LVProfileEx->setItem(r, c++, NumberItem(value));
        // The Excepts cell carries whether it stands out, and its delegate paints it red and bold
        // then.
        LVProfileEx->item(r, excepts)->setData(kStandsOutRole, ExceptsStandOut(row));
    }
    Resort(LVProfileEx);
}

TFrmProfile::TSelection TFrmProfile::GetSelection() const {
    TSelection selection;
    QTreeWidgetItem* node = TVProfile->currentItem();
    if (!node) return selection;
    const int row = LVProfileEx->currentRow();
    auto cell = [this, row](int column) {
        // Without a current row every cell reads empty, so only the names taken from the tree are
        // filled.
        const QTableWidgetItem* item = row >= 0 ? LVProfileEx->item(row, column) : nullptr;
        return item ? item->data(Qt::DisplayRole).toString().toStdString() : std::string();
    };
    const int level = node->parent() ? (node->parent()->parent() ? 2 : 1) : 0;
    if (level == 0) {
        // At level 0 the row's first three cells are unit, routine and branch. Deeper levels take
        // unit and routine from the tree and the rest from the row's leading cells.
        selection = {cell(0), cell(1), cell(2)};
    } else if (level == 1) {
        selection = {node->text(0).toStdString(), cell(0), cell(1)};
    } else {
        selection = {node->parent()->text(0).toStdString(), node->text(0).toStdString(), cell(0)};
    }
    return selection;
}

void TFrmProfile::ShowSource() {
    NoteLastAction("TFrmProfile.ShowSource");
    const TSelection selection = GetSelection();
    // Nothing opens without a unit, as at level 0 with no row chosen.
    if (selection.Unit.empty()) return;
    host_.LoadSourceFile(host_.ResolveUnitFile(selection.Unit));
    if (!selection.Branch.empty())
        source_.ShowEntryProbe(QString::fromStdString(selection.Branch).toInt());
}

void TFrmProfile::PrevBranch() {
    // Without a current row, index 1 makes the step land on row 0.
    const int index = LVProfileEx->currentRow() >= 0 ? LVProfileEx->currentRow() : 1;
    if (index <= 0) return;
    LVProfileEx->selectRow(index - 1);
    ShowSource();
}

void TFrmProfile::NextBranch() {
    // Only on the first tab, where the detail list is.
    if (PageControl1->currentIndex() != 0) return;
    const int count = LVProfileEx->rowCount();
    // Without a current row, count - 2 makes the step land on the last row.
    const int index = LVProfileEx->currentRow() >= 0 ? LVProfileEx->currentRow() : count - 2;
    if (index >= count - 1) return;
    LVProfileEx->selectRow(index + 1);
    ShowSource();
}

void TFrmProfile::BtnNotepadClick() {
    NoteLastAction("TFrmProfile.BtnNotepadClick");
    // The tree's text is written to a new temporary .txt file, which the host then opens in the
    // text editor.
    const std::string file = TempFactory.TempFile(".txt");
    SafeWriteFile(
        file, ProfileTreeText(BuildProfileTree(host_.ProjectFile(), ProfileResults().Entries())));
    host_.ShowTextFile(file);
}

void TFrmProfile::tbExcelClick() {
    NoteLastAction("TFrmProfile.tbExcelClick");
    const std::string file = TempFactory.TempFile(".csv");
    SafeWriteFile(file,
                  ProfileTreeCsv(BuildProfileTree(host_.ProjectFile(), ProfileResults().Entries()),
                                 CsvSeparator(QLocale())));
    host_.OpenDocument(file);
}

bool TFrmProfile::eventFilter(QObject* watched, QEvent* event) {
    // A key that moves in the detail list shows the new row's source.
    if (watched == LVProfileEx && event->type() == QEvent::KeyRelease) ShowSource();
    return TFrmChildWin::eventFilter(watched, event);
}

void TFrmProfile::SetChartOpener(TChartOpener opener) {
    chartOpener_ = std::move(opener);
    // The Nassi button works only once an opener has been set.
    BtnNassi->setEnabled(static_cast<bool>(chartOpener_));
}

void TFrmProfile::BtnNassiClick() {
    NoteLastAction("TFrmProfile.BtnNassiClick");
    const TSelection selection = GetSelection();
    if (selection.Unit.empty() || !chartOpener_) return;
    chartOpener_(host_.ResolveUnitFile(selection.Unit), selection.Routine);
}

void TFrmProfile::PrintReport() {
    // An empty detail list is not printed, and the user is told so instead.
    if (!RProfileReport().PrintProfile(detail_, this))
        Dialogs().information(this, windowTitle(), texts_->GetText("@reportempty"));
}
