#pragma once
// The tours' host in the program: the main window and the project manager's
// window, driven through the commands their menus and buttons run. The demo
// is copied afresh for each tour from the shipped "demo/" folder (beside the
// program, or where WK_DEMO_DIR says) into "tours/<tour>" of the data folder,
// so that a tour never changes the shipped files.

#include <QString>

#include "Tutor.h"

class TFrmMainWickamNormal;
class TFrmProject;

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

  private:
    TFrmMainWickamNormal& main_;
    TFrmProject& project_;
};

// The folder of the shipped demo project.
QString ShippedDemoFolder();
