/*
 * A tool window listing coverage rows (branch number, unit, routine) from a TCoverage it owns,
 * with the host supplying the maximum hit count, branch names, progress and file loading.
 * AddCoverageResults fills the coverage from the profile results and shows the window. The clear
 * button resets the coverage, and the export button writes its text to a file that the host then
 * shows. Choosing a row by click, arrow keys or Enter loads its unit into the source window at
 * that branch. The caption follows outcome_, which stays empty until an import has run.
 */
#include "ui/runs/CoverWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "engine/SafeFile.h"
#include "engine/Trace.h"
#include "runs/ProfileData.h"
#include "shell/core/FormTexts.h"
#include "shell/core/FormatText.h"
#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/ListLayout.h"
#include "ui/kit/ToolBarLook.h"
#include "ui/runs/ResultList.h"
#include "ui/runs/SourceEditor.h"
#include "ui/runs/SourceWindow.h"

TFrmCover::TFrmCover(QWidget* owner, IRunResultsHost& host, TFrmSource& source)
    : TFrmChildWin(owner, "TFrmCover"), host_(host), source_(source) {
    NoteLastAction("TFrmCover.FormCreate");
    auto* tools = new QToolBar(this);
    ShowWholeToolBar(tools);
    ToolButton2 = tools->addAction(ToolIcon("edit-clear", QStyle::SP_DialogResetButton), QString());
    ToolButton2->setObjectName("ToolButton2");
    connect(ToolButton2, &QAction::triggered, this, &TFrmCover::ToolButton2Click);
    ToolButton1 = tools->addAction(ToolIcon("text-x-generic", QStyle::SP_FileIcon), QString());
    ToolButton1->setObjectName("ToolButton1");
    connect(ToolButton1, &QAction::triggered, this, &TFrmCover::ToolButton1Click);

    LVCover = MakeResultList(this, "LVCover");
    LVCover->setColumnCount(3);
    // The window watches its own list's key releases so that keyboard moves open the source, as
    // clicks do.
    LVCover->installEventFilter(this);
    connect(LVCover, &QTableWidget::cellClicked, this, &TFrmCover::LVCoverClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(LVCover, 1);
    texts_ = new TFormTexts(this, objectName());
    // Runs now, and again on each retranslated signal, so the headers and caption follow a
    // language switch; "@columns" holds the three headers separated by '|'.
    auto retranslate = [this] {
        LVCover->setHorizontalHeaderLabels(texts_->GetText("@columns").split('|'));
        SetCaption();
    };
    connect(texts_, &TFormTexts::retranslated, this, retranslate);
    retranslate();
    new TListLayout(this, LVCover, "CoverDsp");
    resize(560, 420);
    new TFrmSize(this);
    // Clear calls SetCaption, which reads texts_, so it must come after texts_ is created.
    Clear();
}

TFrmCover::~TFrmCover() = default;

void TFrmCover::Clear() {
    coverage_.Clear();
    outcome_.reset();
    ShowRows();
    SetCaption();
}

// The title always speaks of the list below it, never of an earlier import,
// also after a language switch.
void TFrmCover::SetCaption() {
    NoteLastAction("TFrmCover.SetCaption");
    // With no outcome (nothing imported yet, or after a reset), the caption is the uncovered
    // percentage when coverage_ has one, for example "@covcap" with 12 filled in, or else the
    // plain form title.
    switch (outcome_.value_or(TCoverage::TOutcome::Evaluated)) {
        case TCoverage::TOutcome::Evaluated:
            if (const auto percent = coverage_.UncoveredPercent())
                setWindowTitle(
                    FormatText(DMStrings().GetText("@covcap"), {QString::number(*percent)}));
            else
                setWindowTitle(DMStrings().GetText("@Form"));
            break;
        case TCoverage::TOutcome::NoFiles:
            setWindowTitle(texts_->GetText("@nofiles"));
            break;
        case TCoverage::TOutcome::NoData:
            setWindowTitle(texts_->GetText("@nodata"));
            break;
        case TCoverage::TOutcome::Error:
            setWindowTitle(texts_->GetText("@noowned"));
            break;
    }
}

void TFrmCover::ShowRows() {
    // Sorting is off while filling; with it on, each setItem could re-sort the table and move row
    // r under the loop. It is sorted once by column 0 and then enabled again for header clicks.
    LVCover->setSortingEnabled(false);
    LVCover->setRowCount(static_cast<int>(coverage_.Rows().size()));
    for (int r = 0; r < LVCover->rowCount(); ++r) {
        const TCoverRow& row = coverage_.Rows()[r];
        auto* branch = new QTableWidgetItem;
        // A positive Branch marks a branch row, and its number is stored as a number rather than
        // as text.
        if (row.Branch > 0) {
            branch->setData(Qt::DisplayRole, row.Branch);
            branch->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            // A Branch of 0 or less marks an error row. Its message, kept in Unit, goes in column
            // 0 and column 1 stays empty, which makes LVCoverClick ignore the row.
            branch->setText(QString::fromStdString(row.Unit));  // the error row
        }
        LVCover->setItem(r, 0, branch);
        LVCover->setItem(r, 1,
                         TextItem(row.Branch > 0 ? QString::fromStdString(row.Unit) : QString()));
        LVCover->setItem(r, 2, TextItem(QString::fromStdString(row.Routine)));
    }
    LVCover->sortItems(0, Qt::AscendingOrder);
    LVCover->setSortingEnabled(true);
}

void TFrmCover::AddCoverageResults() {
    host_.ShowProgress(0);
    const auto outcome = coverage_.AddCoverageResults(host_.MaxHit(), ProfileResults(),
                                                      BranchNameFileOf(host_), host_);
    host_.ShowProgress(-1);
    // outcome_ is set before ShowRows and SetCaption, so the caption reports this import's
    // outcome.
    outcome_ = outcome;
    ShowRows();
    SetCaption();
    show();
    raise();
}

void TFrmCover::ToolButton2Click() {
    NoteLastAction("TFrmCover.ToolButton2Click");
    const bool listed = coverage_.Reset(host_.MaxHit(), BranchNameFileOf(host_), host_);
    outcome_.reset();
    // The list and caption are redrawn before any error box, so the window matches coverage_ even
    // when the reset reports a failure.
    ShowRows();
    SetCaption();
    if (!listed) Dialogs().error(this, DMStrings().GetText("@error"), DMStrings().GetText("@err1"));
}

std::string TFrmCover::ExportFile() {
    // A folder of the user's own (mode 0700), so no other user can put a file
    // of that name in the export's way.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QDir(folder).filePath("cover.txt").toStdString();
}

void TFrmCover::ToolButton1Click() {
    NoteLastAction("TFrmCover.ToolButton1Click");
    const std::string file = ExportFile();
    try {
        // A runtime_error from the write shows its message, and the file is then not shown.
        SafeWriteFile(file, coverage_.ExportText());
    } catch (const std::runtime_error& failure) {
        Dialogs().error(this, DMStrings().GetText("@error"),
                        QString::fromStdString(failure.what()));
        return;
    }
    host_.ShowTextFile(file);
}

void TFrmCover::LVCoverClick() {
    NoteLastAction("TFrmCover.LVCover");
    const int row = LVCover->currentRow();
    // currentRow gives -1 when no row is current, and then nothing is looked up.
    const QTableWidgetItem* branch = row >= 0 ? LVCover->item(row, 0) : nullptr;
    const QTableWidgetItem* unit = row >= 0 ? LVCover->item(row, 1) : nullptr;
    if (branch && unit && !unit->text().isEmpty()) {
        host_.LoadSourceFile(host_.ResolveUnitFile(unit->text().toStdString()));
        // The branch cell's text gives the branch number, for example "17" gives 17.
        source_.ShowEntryProbe(branch->text().toInt());
    }
    // Focus comes back to the list after the source is loaded, so the arrow keys go on moving
    // through it.
    activateWindow();
    LVCover->setFocus();
}

bool TFrmCover::eventFilter(QObject* watched, QEvent* event) {
    // Acting on KeyRelease rather than KeyPress means the list has already moved its current row
    // by the time LVCoverClick reads it.
    if (watched == LVCover && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            LVCoverClick();
            // Return or Enter also moves focus to the source window's active editor after the row
            // is shown.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                source_.activateWindow();
                if (TMyRichEdit* editor = source_.ActiveEditor()) editor->setFocus();
            }
        }
    }
    // This override also receives the application-wide events that the frame's constructor
    // filters, so the frame's keys work only because every event ends in
    // TFrmChildWin::eventFilter.
    return TFrmChildWin::eventFilter(watched, event);
}
