#pragma once
// The tours' host in the program: the main window and the project manager's
// window, driven through the commands their menus and buttons run, and the
// call-graph window and the code-pattern editor, whose boxes and buttons it
// sets and presses as the user would. The scope-check result window belongs
// to the views, which attach it as ITourScopeWindow. The demo is copied
// afresh for each tour from the shipped "demo/" folder (beside the program,
// or where WK_DEMO_DIR says) into "tours/<tour>" of the data folder, so that
// a tour never changes the shipped files.

#include <QString>

#include "shell/core/Tutor.h"

class QWidget;
class TFrmMainWickamNormal;
class TFrmProject;

// The scope-check result window ("Scope Check Results") as the call-graph
// tour drives it.
class ITourScopeWindow {
  public:
    virtual ~ITourScopeWindow() = default;
    // The window while it shows results, else null.
    virtual QWidget* Window() = 0;
    // Selects line `entry` (from 0) of its list and presses "&Source"; throws
    // std::runtime_error when the list has no such line.
    virtual void ShowSourceOf(int entry) = 0;
};

// Attached by whoever builds the scope-check window (not owned; null
// detaches); without it the tour's steps on that window fail.
void SetTourScopeWindow(ITourScopeWindow* window);
ITourScopeWindow* TourScopeWindow();

class TMainTutorHost : public ITutorHost {
  public:
    TMainTutorHost(TFrmMainWickamNormal& main, TFrmProject& project);

    std::string DemoProjectFile(const std::string& tour) override;
    void SetIgnoreVCLSource(bool on) override;
    void LoadSourceFile(const std::string& file) override;
    void SetDemoOptions() override;
    void OrderWindows() override;
    int ProjectRowCount() override;
    void SelectProjectRow(int row) override;
    void InstrumentSelected() override;
    void AddPostMortemCode() override;
    void OpenSelectedRowAtLine(int line) override;
    bool CompileProject() override;
    void RunProject(bool importResults) override;
    void ArrangeProfileResults() override;
    void ShowCallHistory() override;
    void ProcessEvents() override;
    void SelectAllProjectRows() override;
    void SetAnomalyCheckOptions() override;
    void CheckAnomalies() override;
    void CloseCallGraph() override;
    void ShowScopeFinding(int entry) override;
    void CloseScopeResults() override;
    void ShowCallGraph() override;
    void ChooseCallGraphRoutine(const std::string& className, const std::string& routine) override;
    void CloseAll() override;
    std::unique_ptr<ITourPatternWindow> MakePatternWindow() override;

  private:
    // The source viewer's window; null when it has none.
    QWidget* SourceWindow() const;

    TFrmMainWickamNormal& main_;
    TFrmProject& project_;
};

// The folder of the shipped demo project.
QString ShippedDemoFolder();
