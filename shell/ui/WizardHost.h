#pragma once
// The assistant's host in the program: the main window and the project
// manager's window, driven through the commands their menus and buttons run.
// The profile and coverage windows are found among the top-level windows by
// their class names ("TFrmProfile", "TFrmCover"). The general reports are
// reached through ShowReports, which whoever wires the report windows sets;
// without it the job ends after formatting with a note in the status bar.

#include <functional>

#include "Wizard.h"

class QWidget;
class TFrmMainWickamNormal;
class TFrmProject;

class TMainWizardHost : public IWizardHost {
  public:
    TMainWizardHost(TFrmMainWickamNormal& main, TFrmProject& project);

    // The dialog, hidden when a job starts and parent of its boxes.
    QWidget* Wizard = nullptr;
    std::function<void()> ShowReports;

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
    void ShowGeneralReports() override;

  private:
    TFrmMainWickamNormal& main_;
    TFrmProject& project_;
};
