#pragma once
// `TFrmProfile`: the profile window. An import reads the chosen result files
// into the program's profile store (ProfileResults) and shows them:
//   "By Branch (Detailed)": the tree of project, units and routines with their
//     times, and the detail list of the selected node (hits, times, abnormal
//     exits, percentage bars) for all threads or the chosen one;
//   "Profile - by Module": hits and total time per unit;
//   "Thread - Overview": one bar per thread of the last file read.
// It goes to the source of a detail row, exports the tree as text and CSV, and
// hands the detail list to the profile report.
//
// A damaged or unreadable result file is reported and skipped; the import
// always ends with totals, tree and window. The main window and the project
// manager are reached through IRunResultsHost, the source through the source
// viewer (both not owned; they must outlive the window).

#include <functional>
#include <string>

#include <QColor>

#include "runs/ProfileDetail.h"
#include "runs/ProfileTree.h"
#include "ui/kit/ToolWindow.h"
#include "ui/runs/ProfilePorts.h"

class QAction;
class QChartView;
class QComboBox;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFormTexts;
class TFrmSource;

class TFrmProfile : public TFrmChildWin {
    Q_OBJECT
  public:
    TFrmProfile(QWidget* owner, IRunResultsHost& host, TFrmSource& source);
    ~TFrmProfile() override;

    void AddProfileResults();
    bool InfoAboutBranch(std::int32_t branch, std::int64_t& hits, std::int64_t& timeMs) const;
    void PrevBranch();
    void NextBranch();
    void TVProfileClick();
    void ShowSource();
    void Clear();
    // The selected place: unit, routine and branch texts (empty when unknown).
    struct TSelection {
        std::string Unit;
        std::string Routine;
        std::string Branch;
    };
    TSelection GetSelection() const;
    // The tree exports: written to new temporary files and handed on.
    void BtnNotepadClick();
    void tbExcelClick();
    // The Report button: the detail list in the profile report's preview.
    void PrintReport();
    // The chart button: the structure charts of the selected unit's file with
    // the selected routine's chart shown, through `opener` (file, routine);
    // the button is disabled while there is none.
    using TChartOpener = std::function<void(const std::string&, const std::string&)>;
    void SetChartOpener(TChartOpener opener);
    void BtnNassiClick();
    const TDetailList& DetailList() const { return detail_; }

    bool FilterSmall = false;
    int MaxPercent() const { return detail_.MaxPercent; }

    QAction* BtnNotepad;
    QAction* tbExcel;
    QAction* ToolButton1;
    QAction* ToolButton3;
    QAction* ToolButton7;
    QAction* BtnNassi;
    QSpinBox* SE;
    QComboBox* cbThreads;
    QTabWidget* PageControl1;
    QTreeWidget* TVProfile;
    QTableWidget* LVProfileEx;
    QTableWidget* LVProfile2;
    QChartView* Chart1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowTree(const TProfileTree& tree);
    void ShowModules(const TProfileTree& tree);
    void ShowThreads();
    void ShowFilterCaption();
    // The detail list's column titles in the current language, for the columns it shows.
    void ShowDetailCaptions();
    // The colour of the bar of the thread in chart row `row`.
    static QColor ThreadColour(int row);
    void FillDetailList();

    IRunResultsHost& host_;
    TFrmSource& source_;
    TFormTexts* texts_;
    TDetailList detail_;
    TChartOpener chartOpener_;
    // For "Excepts", "To" and "% Time", wherever the level puts them.
    class TDetailDelegate* detailDelegates_[3];
};
