/*
 * Copies the settings a tour may change between the live engine and shell and a kept
 * TTourSettings. PairUp lists each pair once, and Capture and ApplyTo run it with a copy that
 * works in opposite directions. The keeper counts open tour windows: it saves on the first opening
 * and restores, together with the attached workspace, on the last closing or at program end.
 */
#include "shell/core/TourSettings.h"

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatterns.h"
#include "engine/scanner/CompilerSymbols.h"
#include "shell/core/OutputFolders.h"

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
    // The unqualified EnabledRules is the list the scope check uses, a separate copy from the
    // shell's stored list.
    copy(s.EngineEnabledRules, EnabledRules);
    copy(s.ShellAnomalies, shell.Anomalies);
    copy(s.EngineAnomalies, engine.Anomalies);
    copy(s.ExeDir, ::ExeDir);
    copy(s.DcuDir, ::DcuDir);
    copy(s.CompilerSyms, ::CompilerSyms);
    // Switches pair by index with CompilerOptions, so the kept array holds one entry per option,
    // in that order.
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i)
        copy(s.CompilerSwitches[i], CompilerOptions[i].Value);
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
    // Nested openings are only counted; the settings are captured once, when the count goes from 0
    // to 1.
    if (open_++ != 0) return;
    saved_ = TTourSettings::Capture(engine_, shell_);
    if (workspace_) workspace_->Take();
}

void TTourSettingsKeeper::TourClosed() {
    if (open_ == 0) return;
    if (--open_ == 0) Restore(true);
}

void TTourSettingsKeeper::ProgramEnding() {
    // The count is dropped, so a TourClosed that comes later returns at once and restores nothing.
    open_ = 0;
    Restore(false);
}

void TTourSettingsKeeper::Restore(bool workspaceToo) {
    if (!saved_) return;
    // Copied and cleared first, so TourRunning is already false during the restore and a second
    // Restore does nothing.
    const TTourSettings saved = *saved_;
    saved_.reset();
    // The user's project opens with the user's options; opening it takes its
    // ".dof" values again, and the settings from before the tour have the
    // last word.
    saved.ApplyTo(engine_, shell_);
    if (!workspace_) return;
    if (!workspaceToo) {
        workspace_->GiveBackRecords();
        return;
    }
    workspace_->GiveBack();
    saved.ApplyTo(engine_, shell_);
}
