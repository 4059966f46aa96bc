#include "TourSettings.h"

#include "CodePatterns.h"
#include "PasPPrint.h"
#include "Utilities.h"

TTourSettings TTourSettings::Capture(const TPasPPrint& engine, const TShellSettings& shell) {
    const TEngineOptions& o = engine.Options;
    TTourSettings s;
    s.OverwritePAS = o.OverwritePAS;
    s.Header = o.Header;
    s.FHeader = o.FHeader;
    s.CommentBeginEnd = o.CommentBeginEnd;
    s.Keep_EmptyLines = o.Keep_EmptyLines;
    s.Format_Style = o.Format_Style;
    s.BeginEnd_Style = o.BeginEnd_Style;
    s.IgnoreVCLSource = shell.IgnoreVCLSource;
    s.ShowComp = shell.ShowComp;
    s.ExcludeUnits = ::ExcludeUnits;
    s.ShellEnabledRules = shell.EnabledRules;
    s.EngineEnabledRules = EnabledRules;
    s.ShellAnomalies = shell.Anomalies;
    s.EngineAnomalies = engine.Anomalies;
    return s;
}

void TTourSettings::ApplyTo(TPasPPrint& engine, TShellSettings& shell) const {
    TEngineOptions& o = engine.Options;
    o.OverwritePAS = OverwritePAS;
    o.Header = Header;
    o.FHeader = FHeader;
    o.CommentBeginEnd = CommentBeginEnd;
    o.Keep_EmptyLines = Keep_EmptyLines;
    o.Format_Style = Format_Style;
    o.BeginEnd_Style = BeginEnd_Style;
    shell.IgnoreVCLSource = IgnoreVCLSource;
    shell.ShowComp = ShowComp;
    ::ExcludeUnits = ExcludeUnits;
    shell.EnabledRules = ShellEnabledRules;
    EnabledRules = EngineEnabledRules;
    shell.Anomalies = ShellAnomalies;
    engine.Anomalies = EngineAnomalies;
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
