/*
 * Holds the assistant's page flow and its closing jobs. Start collects recent projects and shows
 * page 2. Go sets the page, the caption key and the button states, and the Select methods keep
 * Next enabled only while the current page has a choice. Next either moves through pages 2 to 4
 * or, on pages 5 to 9, runs the chosen job through IWizardHost and reports Closed.
 * PlaceResultWindows is the pure layout the profile job applies after the run.
 */
#include "shell/core/Wizard.h"

#include "engine/Trace.h"
#include "engine/Utilities.h"

// Example with a 1280x1024 screen at the origin and a main window 200 high at top 0. Coverage
// gives Coverage (0,200,512,412) and Profile (0,612,768,412). Speed gives Profile (0,200,768,614),
// directly below the main window once it has moved to the top.
TResultPlacement PlaceResultWindows(TWizardFunction function, const TWizardRect& screen,
                                    const TWizardRect& mainBefore) {
    const int width = screen.Width;
    const int height = screen.Height;
    const int bottomBefore = mainBefore.Top + mainBefore.Height;
    const int below = screen.Top + height - bottomBefore;
    TResultPlacement placement;
    if (function == TWizardFunction::Coverage) {
        placement.CoverageShown = true;
        placement.Coverage = {screen.Left, bottomBefore, 4 * width / 10, below / 2};
        placement.Profile = {screen.Left, bottomBefore + below / 2, 6 * width / 10, below / 2};
    } else {
        placement.Profile = {screen.Left, screen.Top + mainBefore.Height, 6 * width / 10,
                             6 * height / 10};
    }
    return placement;
}

TWizard::TWizard(IWizardHost& host) : host_(host) {}

void TWizard::Start() {
    NoteLastAction("TFrmWizard.FormCreate");
    Projects.clear();
    for (const std::string& file : host_.RecentFiles()) {
        // The list stops at the first entry that is missing or is not a project, so only the
        // leading run of recent files is offered.
        if (!host_.FileExists(file) || !IsProjectFile(file)) break;
        Projects.push_back(file);
    }
    SelectedProject = Projects.empty() ? -1 : 0;
    Go(2);
}

void TWizard::Go(int page) {
    NoteLastAction("Wizard.Go " + std::to_string(page));
    // Repeating the current page changes nothing, so page 7's units are not reloaded.
    if (page == CurrentPage) return;
    CurrentPage = page;
    NextCaptionKey = page >= 5 ? "@Finish" : "@Next";
    BackEnabled = page != 2;
    NextEnabled = true;
    if (page == 3) NextEnabled = SelectedProject >= 0;
    if (page == 4) NextEnabled = SelectedFunction >= 0;
    // FillUnits runs after NextEnabled was set, so page 7's Next depends on whether any unit was
    // found.
    if (page == 7) FillUnits();
}

void TWizard::FillUnits() {
    host_.LoadSourceFile(Project());
    host_.HideProjectManager();
    Units.clear();
    for (const std::string& row : host_.ProjectRows())
        if (!row.starts_with("(") && row.find("_Instr_") == std::string::npos) Units.push_back(row);
    SelectedUnit = Units.empty() ? -1 : 0;
    NextEnabled = !Units.empty();
}

void TWizard::SelectProject(int index) {
    SelectedProject = index;
    if (CurrentPage == 3) NextEnabled = index >= 0;
}

void TWizard::SelectFunction(int index) {
    SelectedFunction = index;
    if (CurrentPage == 4) NextEnabled = index >= 0;
}

void TWizard::SelectUnit(int index) {
    SelectedUnit = index;
    if (CurrentPage == 7) NextEnabled = index >= 0;
}

void TWizard::AddSearchedProject(const std::string& file) {
    Projects.insert(Projects.begin(), file);
    SelectProject(0);
}

void TWizard::Back() {
    // Page 2 has no Back, pages 3 and 4 step back one, and pages 5 to 9 return to the function
    // page. After Go(2) or Go(3), CurrentPage is below 5, so the second test cannot fire as well.
    if (CurrentPage == 3 || CurrentPage == 4) Go(CurrentPage - 1);
    if (CurrentPage >= 5) Go(4);
}

TWizard::TOutcome TWizard::Next() {
    if (!NextEnabled) return TOutcome::Stay;
    switch (CurrentPage) {
        case 2:
        case 3:
            Go(CurrentPage + 1);
            return TOutcome::Stay;
        case 4:
            // SelectedFunction is at least 0 here, because Next on page 4 is enabled only then; it
            // indexes the function list in the enum's order.
            switch (static_cast<TWizardFunction>(SelectedFunction)) {
                case TWizardFunction::Format:
                    Go(5);
                    break;
                case TWizardFunction::Speed:
                case TWizardFunction::Coverage:
                    Go(6);
                    break;
                case TWizardFunction::Charts:
                    Go(7);
                    break;
                case TWizardFunction::Reports:
                    Go(8);
                    break;
                case TWizardFunction::StringScan:
                    // Declining the question leaves the wizard on page 4.
                    if (host_.ConfirmStringScan()) Go(9);
                    break;
            }
            return TOutcome::Stay;
        case 5:
            OpenProjectForJob();
            host_.FormatUnits();
            break;
        case 6:
            Profile();
            break;
        case 7:
            Charts();
            break;
        case 8:
            Reports();
            break;
        case 9:
            StringScan();
            break;
        default:
            return TOutcome::Stay;
    }
    // Every job page reports Closed, even when the profile job stopped at a failed compile.
    return TOutcome::Closed;
}

void TWizard::OpenProjectForJob() {
    host_.HideWizard();
    host_.LoadSourceFile(Project());
    host_.ProcessEvents();
    host_.SelectAllUnits();
}

void TWizard::Profile() {
    NoteLastAction("Wizard.Profile");
    // Taken before the project loads, so the result windows are placed from the frame the user had
    // when pressing Next.
    const TWizardRect mainBefore = host_.MainWindowFrame();
    OpenProjectForJob();
    host_.DeInstrumentUnits();
    host_.InstrumentUnits();
    // Lets events through until the project manager is no longer busy, and only then compiles.
    while (host_.ProjectBusy())
        host_.ProcessEvents();
    // An empty error list is no proof: a compile can fail without a line.
    if (!host_.Compile()) return;
    host_.TellRun();
    host_.Run();
    host_.HideProjectManager();
    const TWizardRect screen = host_.Screen();
    host_.MoveMainWindowTo(screen.Left, screen.Top);
    const auto function = static_cast<TWizardFunction>(SelectedFunction);
    const TResultPlacement placement = PlaceResultWindows(function, screen, mainBefore);
    if (placement.CoverageShown) {
        NoteLastAction("Wizard.Coverage");
        host_.PlaceCoverageWindow(placement.Coverage);
    } else {
        host_.CloseCoverageWindow();
    }
    host_.PlaceProfileWindow(placement.Profile);
}

void TWizard::Charts() {
    NoteLastAction("Wizard.NassiUnits");
    host_.HideWizard();
    // Loads only the unit chosen on page 7, resolved to its file, not the whole project.
    host_.LoadSourceFile(host_.ResolveUnitFile(Units.at(static_cast<std::size_t>(SelectedUnit))));
    host_.ShowStructureCharts();
}

void TWizard::Reports() {
    NoteLastAction("Wizard.Reports");
    OpenProjectForJob();
    host_.FormatUnits();
    host_.HideProjectManager();
    const TWizardRect screen = host_.Screen();
    host_.MoveMainWindowTo(screen.Left, screen.Top);
    host_.ShowUsesDiagram();
    host_.ShowProjectsOverview();
    host_.ShowBugDetails();
}

void TWizard::StringScan() {
    NoteLastAction("Wizard.TMultiLang");
    OpenProjectForJob();
    host_.ProcessEvents();
    host_.ScanStrings();
}
