#pragma once
// The assistant's host in the program: the main window and the project
// manager's window, driven through the commands their menus and buttons run.
// The profile and coverage windows are found among the top-level windows by
// their class names ("TFrmProfile", "TFrmCover"). The general reports are
// the main window's Reports menu commands, whose windows the views and the
// project database attach; a command that is not available (its window is
// missing) is skipped with a note in the status bar.

#include "shell/core/Wizard.h"

class QWidget;
class TFrmMainWickamNormal;
class TFrmProject;

class TMainWizardHost : public IWizardHost {
  public:
    TMainWizardHost(TFrmMainWickamNormal& main, TFrmProject& project);

    // The dialog, hidden when a job starts and parent of its boxes.
    QWidget* Wizard = nullptr;

    std::vector<std::string> RecentFiles() const override;
    bool FileExists(const std::string& file) const override;
    void LoadSourceFile(const std::string& file) override;
    void ProcessEvents() override;
    void HideWizard() override;
    bool ConfirmStringScan() override;
    void OpenOptions(int page) override;
    void SelectAllUnits() override;
    void FormatUnits() override;
    void DeInstrumentUnits() override;
    void InstrumentUnits() override;
    void ScanStrings() override;
    bool ProjectBusy() const override;
    std::vector<std::string> ProjectRows() const override;
    std::string ResolveUnitFile(const std::string& unit) const override;
    void HideProjectManager() override;
    bool Compile() override;
    void TellRun() override;
    void Run() override;
    TWizardRect MainWindowFrame() const override;
    TWizardRect Screen() const override;
    void MoveMainWindowTo(int left, int top) override;
    void PlaceCoverageWindow(const TWizardRect& frame) override;
    void CloseCoverageWindow() override;
    void PlaceProfileWindow(const TWizardRect& frame) override;
    void ShowStructureCharts() override;
    void ShowUsesDiagram() override;
    void ShowProjectsOverview() override;
    void ShowBugDetails() override;

  private:
    // Runs the main window's menu item `name` as the user would.
    void runReportCommand(const char* name);

    TFrmMainWickamNormal& main_;
    TFrmProject& project_;
};
