/*
 * Builds the source viewer at once and the profile and coverage windows on first use, then passes
 * the main window's run commands to them. The QPointer members turn null when the owner deletes a
 * window first. Commands that only act on an existing window test for that, while FrmProfile and
 * FrmCover make a new window. The chart opener is kept here so that a profile window made later
 * gets it too.
 */
#include "ui/runs/RunResultWindows.h"

#include "engine/Trace.h"

// Members are built in declaration order, so the hosts, figures_ and questions_ exist before
// source_ is handed references to them.
TRunResultWindows::TRunResultWindows(QWidget* owner, TProjectManager& manager,
                                     std::uint8_t& reloadFile, TMainWindowCalls calls)
    : owner_(owner),
      resultsHost_(manager, calls),
      viewerHost_(manager, reloadFile, calls),
      source_(new TFrmSource(owner, viewerHost_, figures_, questions_)) {}

TRunResultWindows::~TRunResultWindows() {
    // The result windows point at the viewer: they go first.
    delete cover_.data();
    // A window the owner already deleted leaves a null QPointer, and deleting null does nothing.
    delete profile_.data();
    delete source_.data();
}

TFrmProfile& TRunResultWindows::FrmProfile() {
    // Null before first use and after the owner deleted the window; either way a new one is made
    // and given the stored chart opener.
    if (!profile_) {
        profile_ = new TFrmProfile(owner_, resultsHost_, *source_);
        profile_->SetChartOpener(chartOpener_);
    }
    return *profile_;
}

TFrmCover& TRunResultWindows::FrmCover() {
    NoteLastAction("FrmCover");
    if (!cover_) cover_ = new TFrmCover(owner_, resultsHost_, *source_);
    return *cover_;
}

void TRunResultWindows::ImportResults() {
    FrmProfile().AddProfileResults();
    FrmCover().AddCoverageResults();
}

void TRunResultWindows::CloseResults() {
    NoteLastAction(std::string("FrmCover_Close ") + (cover_ ? "Yes" : "No"));
    if (cover_) cover_->close();
    if (profile_) profile_->close();
}

void TRunResultWindows::SelectBranch(int step) {
    // Does not make a profile window: without one there is no branch to step to.
    if (!profile_) return;
    if (step < 0)
        profile_->PrevBranch();
    else
        profile_->NextBranch();
}

void TRunResultWindows::PrintProfileReport() {
    FrmProfile().PrintReport();
}

bool TRunResultWindows::InfoAboutBranch(std::int32_t branch, std::int64_t& hits,
                                        std::int64_t& timeMs) const {
    hits = 0;
    timeMs = 0;
    return profile_ && profile_->InfoAboutBranch(branch, hits, timeMs);
}

void TRunResultWindows::SetChartOpener(TFrmProfile::TChartOpener opener) {
    chartOpener_ = std::move(opener);
    if (profile_) profile_->SetChartOpener(chartOpener_);
}
