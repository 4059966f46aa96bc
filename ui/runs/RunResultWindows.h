#pragma once
// The windows of instrumented runs as the program holds them: the one source
// viewer (made at once, as at start-up) and the profile and coverage windows
// (made on first use), children of the application's main form, over the
// project manager's ports. The main window's part comes in as
// TMainWindowCalls; this is the one object its commands need to reach:
//   Import (ImportResults), Previous/Next Branch (SelectBranch), Close All
//   (CloseResults after the viewer's CloseAll), the View menu (ShowProfile,
//   ShowCoverage), the profile report (PrintProfileReport) and the structure
//   charts' figures (InfoAboutBranch).

#include <QPointer>

#include "ui/runs/CoverWindow.h"
#include "ui/runs/ProfileWindow.h"
#include "ui/runs/ProjectPorts.h"
#include "ui/runs/SourceWindow.h"

class TRunResultWindows {
  public:
    // `reloadFile` is the main window's setting ReloadFile; both it and
    // `manager` must outlive this object.
    TRunResultWindows(QWidget* owner, TProjectManager& manager, std::uint8_t& reloadFile,
                      TMainWindowCalls calls);
    ~TRunResultWindows();

    TFrmSource& FrmSource() { return *source_; }  // valid while the owner lives
    TFrmProfile& FrmProfile();
    bool FrmProfileExists() const { return profile_ != nullptr; }
    TFrmCover& FrmCover();
    bool FrmCoverExists() const { return cover_ != nullptr; }

    // The Import command: the profile import, then the coverage evaluation.
    void ImportResults();
    // Hides both result windows where they exist.
    void CloseResults();
    // -1 Previous Branch, +1 Next Branch.
    void SelectBranch(int step);
    // The profile window's detail list in the profile report.
    void PrintProfileReport();
    // The profile window's figures of `branch`; false with zeros while the
    // window does not exist (the lookup never makes it).
    bool InfoAboutBranch(std::int32_t branch, std::int64_t& hits, std::int64_t& timeMs) const;
    // What the profile window's chart button calls, now and in a window made later.
    void SetChartOpener(TFrmProfile::TChartOpener opener);

  private:
    QWidget* owner_;
    TProjectResultsHost resultsHost_;
    TProjectViewerHost viewerHost_;
    TStoredBranchFigures figures_;
    TQtSourceQuestions questions_;
    // Children of the owner; whichever goes first, the owner or this object,
    // deletes them, and they never outlive the ports above.
    QPointer<TFrmSource> source_;
    QPointer<TFrmProfile> profile_;
    QPointer<TFrmCover> cover_;
    TFrmProfile::TChartOpener chartOpener_;
};
