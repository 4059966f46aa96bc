// The settings a tour changes come back when the last tour closes, or when
// the program ends during a tour.

#include <gtest/gtest.h>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatterns.h"
#include "shell/core/TourSettings.h"

namespace {

// What a tour's set-up does to every kept setting.
void ChangeAsATourDoes(TPasPPrint& engine, TShellSettings& shell) {
    // Booleans are negated and the style enums swapped with 1 - x, which maps 0 to 1 and 1 to 0,
    // so the captured settings differ from those taken before.
    engine.Options.OverwritePAS = !engine.Options.OverwritePAS;
    engine.Options.Header = !engine.Options.Header;
    engine.Options.FHeader = !engine.Options.FHeader;
    engine.Options.CommentBeginEnd = !engine.Options.CommentBeginEnd;
    engine.Options.Keep_EmptyLines = static_cast<std::uint8_t>(engine.Options.Keep_EmptyLines + 1);
    engine.Options.Format_Style = static_cast<TFormatStyle>(1 - engine.Options.Format_Style);
    engine.Options.BeginEnd_Style = static_cast<TBeginEnd_Style>(1 - engine.Options.BeginEnd_Style);
    shell.IgnoreVCLSource = !shell.IgnoreVCLSource;
    shell.ShowComp = !shell.ShowComp;
    // ExcludeUnits and EnabledRules here are globals, not shell fields, so the test saves them
    // before the loop and puts them back after each case.
    ExcludeUnits += " tourunit";
    shell.EnabledRules.push_back("tour rule");
    EnabledRules.push_back("tour rule");
    // Shell and engine each carry an Anomalies set; different bits are flipped so that both are
    // touched.
    shell.Anomalies.flip(0);
    engine.Anomalies.flip(1);
}

// Restored states whether the settings equal the starting capture at the end; the keeper must
// report a tour running exactly when they don't.
struct TKeeperCase {
    const char* Name;
    int ToursOpened;
    int ToursClosed;
    bool ProgramEnds;
    bool Restored;
};

// Settings come back only once the tours closed equal the tours opened, or when ProgramEnding is
// called; with two opened and one closed, they stay changed.
const TKeeperCase kCases[] = {
    {"one tour closed", 1, 1, false, true},    {"one of two tours closed", 2, 1, false, false},
    {"both tours closed", 2, 2, false, true},  {"program ends during a tour", 1, 0, true, true},
    {"a tour still open", 1, 0, false, false},
};

}  // namespace

TEST(TourSettings, AreGivenBackWhenTheLastTourEnds) {
    const std::string savedExclude = ExcludeUnits;
    const std::vector<std::string> savedRules = EnabledRules;
    for (const TKeeperCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TPasPPrint engine;
        TShellSettings shell;
        const TTourSettings before = TTourSettings::Capture(engine, shell);
        TTourSettingsKeeper keeper(engine, shell);
        for (int i = 0; i < c.ToursOpened; ++i)
            keeper.TourOpened();
        ChangeAsATourDoes(engine, shell);
        const TTourSettings changed = TTourSettings::Capture(engine, shell);
        // Without a real change, the Restored check below would pass for every case.
        ASSERT_NE(changed, before);
        for (int i = 0; i < c.ToursClosed; ++i)
            keeper.TourClosed();
        if (c.ProgramEnds) keeper.ProgramEnding();
        EXPECT_EQ(TTourSettings::Capture(engine, shell) == before, c.Restored);
        EXPECT_EQ(keeper.TourRunning(), !c.Restored);
        // Engine and shell are fresh on each pass, but these globals are not, so each case starts
        // from the same lists.
        ExcludeUnits = savedExclude;
        EnabledRules = savedRules;
    }
}
