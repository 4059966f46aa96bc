#include "TourSettings.h"

#include "CodePatterns.h"
#include "PasPPrint.h"
#include "Utilities.h"

namespace {

// Each kept setting with its live place, named once for both directions.
template <class Settings, class Engine, class Shell, class Copy>
void PairUp(Settings& s, Engine& engine, Shell& shell, Copy copy) {
    auto& o = engine.Options;
    copy(s.OverwritePAS, o.OverwritePAS);
    copy(s.Header, o.Header);
    copy(s.FHeader, o.FHeader);
    copy(s.CommentBeginEnd, o.CommentBeginEnd);
    copy(s.Keep_EmptyLines, o.Keep_EmptyLines);
    copy(s.Format_Style, o.Format_Style);
    copy(s.BeginEnd_Style, o.BeginEnd_Style);
    copy(s.IgnoreVCLSource, shell.IgnoreVCLSource);
    copy(s.ShowComp, shell.ShowComp);
    copy(s.ExcludeUnits, ::ExcludeUnits);
    copy(s.ShellEnabledRules, shell.EnabledRules);
    copy(s.EngineEnabledRules, EnabledRules);
    copy(s.ShellAnomalies, shell.Anomalies);
    copy(s.EngineAnomalies, engine.Anomalies);
}

}  // namespace

TTourSettings TTourSettings::Capture(const TPasPPrint& engine, const TShellSettings& shell) {
    TTourSettings s;
    PairUp(s, engine, shell, [](auto& kept, const auto& live) { kept = live; });
    return s;
}

void TTourSettings::ApplyTo(TPasPPrint& engine, TShellSettings& shell) const {
    PairUp(*this, engine, shell, [](const auto& kept, auto& live) { live = kept; });
}

void TTourSettingsKeeper::TourOpened() {
    if (open_++ == 0) saved_ = TTourSettings::Capture(engine_, shell_);
}

void TTourSettingsKeeper::TourClosed() {
    if (open_ == 0) return;
    if (--open_ == 0) Restore();
}

void TTourSettingsKeeper::ProgramEnding() {
    open_ = 0;
    Restore();
}

void TTourSettingsKeeper::Restore() {
    if (!saved_) return;
    saved_->ApplyTo(engine_, shell_);
    saved_.reset();
}
