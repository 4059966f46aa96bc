// The assistant's pages and jobs against a recording host that plays the
// main window and the project manager.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/core/Wizard.h"

namespace {

// Plays the main window and the project manager. It logs each action in Calls and answers queries
// from its public fields; InstrumentUnits makes the project busy for three ProcessEvents polls.
class TRecordingHost : public IWizardHost {
  public:
    std::vector<std::string> RecentFiles() const override { return Recent; }
    bool FileExists(const std::string& file) const override { return Existing.contains(file); }
    void LoadSourceFile(const std::string& file) override { Calls.push_back("load " + file); }
    // Each poll counts BusyPolls down, so ProjectBusy turns false after the third poll following
    // InstrumentUnits.
    void ProcessEvents() override {
        if (BusyPolls > 0) --BusyPolls;
    }
    void HideWizard() override { Calls.push_back("hide wizard"); }
    bool ConfirmStringScan() override {
        Calls.push_back("confirm scan");
        return ScanAnswer;
    }
    void OpenOptions(int page) override { Calls.push_back("options " + std::to_string(page)); }
    void SelectAllUnits() override { Calls.push_back("select all"); }
    void FormatUnits() override { Calls.push_back("format"); }
    void DeInstrumentUnits() override { Calls.push_back("de-instrument"); }
    void InstrumentUnits() override {
        Calls.push_back("instrument");
        BusyPolls = 3;
    }
    void ScanStrings() override { Calls.push_back("scan strings"); }
    bool ProjectBusy() const override { return BusyPolls > 0; }
    std::vector<std::string> ProjectRows() const override { return Rows; }
    std::string ResolveUnitFile(const std::string& unit) const override { return "/p/" + unit; }
    void HideProjectManager() override { Calls.push_back("hide project manager"); }
    bool Compile() override {
        // A separate entry while busy shows in the log whether the wizard waited for
        // instrumentation to finish before compiling.
        Calls.push_back(BusyPolls > 0 ? "compile while busy" : "compile");
        return Compiles;
    }
    void TellRun() override { Calls.push_back("tell run"); }
    void Run() override { Calls.push_back("run"); }
    TWizardRect MainWindowFrame() const override { return Main; }
    TWizardRect Screen() const override { return {0, 0, 1280, 1024}; }
    void MoveMainWindowTo(int left, int top) override {
        Calls.push_back("move main " + std::to_string(left) + "," + std::to_string(top));
    }
    void PlaceCoverageWindow(const TWizardRect&) override { Calls.push_back("place coverage"); }
    void CloseCoverageWindow() override { Calls.push_back("close coverage"); }
    void PlaceProfileWindow(const TWizardRect&) override { Calls.push_back("place profile"); }
    void ShowStructureCharts() override { Calls.push_back("charts"); }
    void ShowUsesDiagram() override { Calls.push_back("uses diagram"); }
    void ShowProjectsOverview() override { Calls.push_back("projects overview"); }
    void ShowBugDetails() override { Calls.push_back("bug details"); }

    // All four files exist by default; c.pas is not a project, so the project list stops before
    // it.
    std::vector<std::string> Recent{"/p/a.dpr", "/p/b.DPK", "/p/c.pas", "/p/d.dpr"};
    std::set<std::string> Existing{"/p/a.dpr", "/p/b.DPK", "/p/c.pas", "/p/d.dpr"};
    // Rows in parentheses and the _Instr_ unit are left out of the unit page.
    std::vector<std::string> Rows{"(Missing.pas)", "Main.pas", "_Instr_.pas", "Work.pas"};
    std::vector<std::string> Calls;
    TWizardRect Main{0, 50, 800, 150};
    bool ScanAnswer = true;
    bool Compiles = true;
    int BusyPolls = 0;
};

struct TFixture {
    TRecordingHost host;
    // TWizard is built on host, which is declared first and so is constructed first.
    TWizard wizard{host};
    // Starts and goes to the function page with `function` chosen.
    void ToFunctions(int function) {
        // Start lands on page 2 with the first project chosen; two Nexts reach the function page,
        // 4.
        wizard.Start();
        wizard.Next();
        wizard.Next();
        wizard.SelectFunction(function);
    }
};

}  // namespace

TEST(Wizard, ListsTheRecentProjectsUpToTheFirstOtherFile) {
    TFixture f;
    f.wizard.Start();
    // d.dpr exists but is not listed, because the list ends at c.pas; the extension test ignores
    // case, so b.DPK counts.
    EXPECT_EQ(f.wizard.Projects, (std::vector<std::string>{"/p/a.dpr", "/p/b.DPK"}));
    EXPECT_EQ(f.wizard.SelectedProject, 0);
    f.host.Recent = {"/p/c.pas", "/p/a.dpr"};
    f.wizard.Start();
    EXPECT_TRUE(f.wizard.Projects.empty());
    f.host.Existing.erase("/p/a.dpr");
    f.host.Recent = {"/p/a.dpr", "/p/d.dpr"};
    f.wizard.Start();
    EXPECT_TRUE(f.wizard.Projects.empty()) << "a missing file ends the list";
}

TEST(Wizard, PagesMoveAndShowTheirButtons) {
    struct TStep {
        const char* Action;  // "next", "back", "function N"
        int Page;
        bool NextEnabled;
        bool BackEnabled;
        const char* Caption;
    };
    // On page 4, Next stays off until a function is chosen. Functions 0, 1, 3, 4 and 5 lead to
    // pages 5, 6, 7, 8 and 9 with a Finish caption, and Back from any of these returns to 4.
    const TStep steps[] = {
        {"start", 2, true, false, "@Next"},     {"next", 3, true, true, "@Next"},
        {"next", 4, false, true, "@Next"},      {"function 0", 4, true, true, "@Next"},
        {"next", 5, true, true, "@Finish"},     {"back", 4, true, true, "@Next"},
        {"function 1", 4, true, true, "@Next"}, {"next", 6, true, true, "@Finish"},
        {"back", 4, true, true, "@Next"},       {"function 3", 4, true, true, "@Next"},
        {"next", 7, true, true, "@Finish"},     {"back", 4, true, true, "@Next"},
        {"function 4", 4, true, true, "@Next"}, {"next", 8, true, true, "@Finish"},
        {"back", 4, true, true, "@Next"},       {"function 5", 4, true, true, "@Next"},
        {"next", 9, true, true, "@Finish"},     {"back", 4, true, true, "@Next"},
        {"back", 3, true, true, "@Next"},       {"back", 2, true, false, "@Next"},
    };
    TFixture f;
    for (const TStep& step : steps) {
        const std::string action = step.Action;
        SCOPED_TRACE(action + " to page " + std::to_string(step.Page));
        if (action == "start") f.wizard.Start();
        if (action == "next") {
            // Every Next in this walk stays in the wizard, so no job runs.
            EXPECT_EQ(f.wizard.Next(), TWizard::TOutcome::Stay);
        }
        if (action == "back") f.wizard.Back();
        if (action.starts_with("function ")) f.wizard.SelectFunction(std::stoi(action.substr(9)));
        EXPECT_EQ(f.wizard.CurrentPage, step.Page);
        EXPECT_EQ(f.wizard.NextEnabled, step.NextEnabled);
        EXPECT_EQ(f.wizard.BackEnabled, step.BackEnabled);
        EXPECT_EQ(f.wizard.NextCaptionKey, step.Caption);
    }
}

// Without a project on page 3, Next stays off and does nothing until a searched project is added,
// and that project goes to the front of the list.
TEST(Wizard, WithoutProjectsNextWaitsForSearch) {
    TFixture f;
    f.host.Recent = {"/p/c.pas"};
    f.wizard.Start();
    f.wizard.Next();
    EXPECT_FALSE(f.wizard.NextEnabled);
    EXPECT_EQ(f.wizard.Next(), TWizard::TOutcome::Stay);
    EXPECT_EQ(f.wizard.CurrentPage, 3);
    f.wizard.AddSearchedProject("/q/found.dpr");
    EXPECT_TRUE(f.wizard.NextEnabled);
    EXPECT_EQ(f.wizard.Projects.front(), "/q/found.dpr");
}

// Function 5 asks for confirmation at Next; a "no" answer keeps page 4 and makes no other host
// call.
TEST(Wizard, ADeclinedScanKeepsTheFunctionPage) {
    TFixture f;
    f.host.ScanAnswer = false;
    f.ToFunctions(5);
    EXPECT_EQ(f.wizard.Next(), TWizard::TOutcome::Stay);
    EXPECT_EQ(f.wizard.CurrentPage, 4);
    EXPECT_EQ(f.host.Calls, std::vector<std::string>{"confirm scan"});
}

TEST(Wizard, TheUnitPageListsOnlyFoundUnits) {
    TFixture f;
    f.ToFunctions(3);
    // Function 3 leads to a unit page filled from ProjectRows.
    f.wizard.Next();
    EXPECT_EQ(f.wizard.Units, (std::vector<std::string>{"Main.pas", "Work.pas"}));
    EXPECT_EQ(f.wizard.SelectedUnit, 0);
    // Going Back and then Next rebuilds the list from the current rows, so an empty result
    // switches Next off.
    f.wizard.Back();
    f.host.Rows = {"(Missing.pas)", "_Instr_.pas"};
    f.wizard.Next();
    EXPECT_TRUE(f.wizard.Units.empty());
    EXPECT_FALSE(f.wizard.NextEnabled);
}

TEST(Wizard, EachJobMakesItsCallsInOrderAndCloses) {
    struct TJob {
        const char* Name;
        int Function;
        bool Compiles;
        std::vector<std::string> Calls;
    };
    // Jobs that open the project start with these three calls; the charts and string-scan jobs
    // order their calls differently.
    const std::vector<std::string> open{"hide wizard", "load /p/a.dpr", "select all"};
    const auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> calls = open;
        calls.insert(calls.end(), tail.begin(), tail.end());
        return calls;
    };
    const TJob jobs[] = {
        {"format", 0, true, with({"format"})},
        {"speed", 1, true,
         with({"de-instrument", "instrument", "compile", "tell run", "run", "hide project manager",
               "move main 0,0", "close coverage", "place profile"})},
        {"coverage", 2, true,
         with({"de-instrument", "instrument", "compile", "tell run", "run", "hide project manager",
               "move main 0,0", "place coverage", "place profile"})},
        {"failed compile", 1, false, with({"de-instrument", "instrument", "compile"})},
        {"charts",
         3,
         true,
         {"load /p/a.dpr", "hide project manager", "hide wizard", "load /p/Main.pas", "charts"}},
        {"reports", 4, true,
         with({"format", "hide project manager", "move main 0,0", "uses diagram",
               "projects overview", "bug details"})},
        {"string scan",
         5,
         true,
         {"confirm scan", "hide wizard", "load /p/a.dpr", "select all", "scan strings"}},
    };
    for (const TJob& job : jobs) {
        SCOPED_TRACE(job.Name);
        TFixture f;
        f.host.Compiles = job.Compiles;
        f.ToFunctions(job.Function);
        // The first Next leaves the function page for the job's own page, and the second Next runs
        // the job and closes the wizard.
        f.wizard.Next();
        EXPECT_EQ(f.wizard.Next(), TWizard::TOutcome::Closed);
        EXPECT_EQ(f.host.Calls, job.Calls);
    }
}

TEST(Wizard, PlacesTheResultWindowsBelowTheMainWindow) {
    const TWizardRect screen{0, 0, 1280, 1024};
    const TWizardRect main{0, 50, 800, 150};
    const TResultPlacement coverage = PlaceResultWindows(TWizardFunction::Coverage, screen, main);
    EXPECT_TRUE(coverage.CoverageShown);
    // Coverage stacks two 412-high windows below the main window, from 200 = 50 + 150 down to
    // 1024; speed places only the profile window and shows no coverage.
    EXPECT_EQ(coverage.Coverage, (TWizardRect{0, 200, 512, 412}));
    EXPECT_EQ(coverage.Profile, (TWizardRect{0, 612, 768, 412}));
    const TResultPlacement speed = PlaceResultWindows(TWizardFunction::Speed, screen, main);
    EXPECT_FALSE(speed.CoverageShown);
    EXPECT_EQ(speed.Profile, (TWizardRect{0, 150, 768, 614}));
}
