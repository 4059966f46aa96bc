#pragma once
// The assistant's logic without its dialog: the pages, what Next and Back do
// on each, and the jobs that end it by driving the main window and the
// project manager through IWizardHost, as the user would through the menus.
//
// Pages: 2 welcome, 3 project, 4 function, 5 formatting, 6 profile or
// coverage, 7 unit, 8 reports, 9 string scan. The dialog shows the page that
// CurrentPage names and the Next/Back state after every call; a call that
// answers Closed ends the dialog.

#include <string>
#include <vector>

// A window's frame on the screen.
struct TWizardRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TWizardRect&) const = default;
};

// The jobs of the function list, in its order.
enum class TWizardFunction { Format, Speed, Coverage, Charts, Reports, StringScan };

// What the assistant drives. Each call does what the menu command of the same
// name does.
class IWizardHost {
  public:
    virtual ~IWizardHost() = default;
    // The files of the recent-files menu, newest first.
    virtual std::vector<std::string> RecentFiles() const = 0;
    virtual bool FileExists(const std::string& file) const = 0;
    virtual void LoadSourceFile(const std::string& file) = 0;
    virtual void ProcessEvents() = 0;
    virtual void HideWizard() = 0;
    // The catalogue question "@confirmscan"; true for Yes.
    virtual bool ConfirmStringScan() = 0;
    virtual void OpenOptions(int page) = 0;

    // The project manager.
    virtual void SelectAllUnits() = 0;
    virtual void FormatUnits() = 0;
    virtual void DeInstrumentUnits() = 0;
    virtual void InstrumentUnits() = 0;
    virtual void ScanStrings() = 0;
    virtual bool ProjectBusy() const = 0;
    // Column 0 of every row, in list order.
    virtual std::vector<std::string> ProjectRows() const = 0;
    virtual std::string ResolveUnitFile(const std::string& unit) const = 0;
    virtual void HideProjectManager() = 0;

    // The main window.
    // Compiles the current project; true only when the compile command itself
    // reports success.
    virtual bool Compile() = 0;
    // The message "@run" before the program starts.
    virtual void TellRun() = 0;
    // Runs the program and imports its results.
    virtual void Run() = 0;
    virtual TWizardRect MainWindowFrame() const = 0;
    virtual TWizardRect Screen() const = 0;
    virtual void MoveMainWindowTo(int left, int top) = 0;
    virtual void PlaceCoverageWindow(const TWizardRect& frame) = 0;
    virtual void CloseCoverageWindow() = 0;
    virtual void PlaceProfileWindow(const TWizardRect& frame) = 0;
    virtual void ShowStructureCharts() = 0;
    // The general reports (Reports > Units, Project and Bugs/Features
    // Details): each shows its report in the print preview and returns when
    // the user has closed it.
    virtual void ShowUsesDiagram() = 0;
    virtual void ShowProjectsOverview() = 0;
    virtual void ShowBugDetails() = 0;
};

// Where the result windows go after a profile or coverage run.
struct TResultPlacement {
    bool CoverageShown = false;  // else the coverage window is closed
    TWizardRect Coverage;
    TWizardRect Profile;
};

// The result windows' frames for `function` (Speed or Coverage) on `screen`,
// with `mainBefore` the main window's frame when Next was pressed; the main
// window itself moves to the screen's top-left corner, keeping its size.
TResultPlacement PlaceResultWindows(TWizardFunction function, const TWizardRect& screen,
                                    const TWizardRect& mainBefore);

class TWizard {
  public:
    enum class TOutcome { Stay, Closed };

    explicit TWizard(IWizardHost& host);

    // Reads the recent projects and shows page 2.
    void Start();
    TOutcome Next();
    void Back();
    // A project chosen with "Search...": first in the list, selected.
    void AddSearchedProject(const std::string& file);
    void SelectProject(int index);
    void SelectFunction(int index);
    void SelectUnit(int index);

    int CurrentPage = -1;
    bool NextEnabled = false;
    bool BackEnabled = false;
    // "@Finish" on pages 5 and above, else "@Next" (word-list keys).
    std::string NextCaptionKey = "@Next";
    std::vector<std::string> Projects;
    int SelectedProject = -1;
    int SelectedFunction = -1;
    std::vector<std::string> Units;  // page 7
    int SelectedUnit = -1;

  private:
    void Go(int page);
    void FillUnits();
    const std::string& Project() const {
        return Projects.at(static_cast<std::size_t>(SelectedProject));
    }
    // Hides the wizard, loads the project, lets its events through and
    // selects every unit.
    void OpenProjectForJob();
    void Profile();
    void Charts();
    void Reports();
    void StringScan();

    IWizardHost& host_;
};
