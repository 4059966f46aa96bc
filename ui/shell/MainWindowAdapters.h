#pragma once
// Where the main window meets the windows of instrumented runs: its ports for
// the source viewer and the result windows (MainWindowPorts.h), answered by
// TRunResultWindows; the source viewer and the profile figures for the
// structure-chart window, the file loader and the viewer's search for the
// call-graph window; and AttachRunWindows, which start-up calls once the main
// window and its project manager exist.

#include "ui/runs/RunResultWindows.h"
#include "ui/shell/MainWindowPorts.h"
#include "ui/views/CallGraphWindow.h"
#include "views/BranchInfo.h"
#include "views/ChartNavigation.h"

class TFrmMainWickamNormal;
class TFrmProject;

class TSourceViewerAdapter : public ISourceViewer {
  public:
    explicit TSourceViewerAdapter(TFrmSource& source) : source_(source) {}

    bool IsVisible() const override;
    void Show() override;
    void ShowFile(const QString& path) override;
    bool CloseAll() override;
    void CloseActive() override;
    int FileCount() const override;
    std::vector<std::string> OpenFileNames() const override;
    void NextSource() override;
    QString ActiveFileName() const override;
    void SaveActiveFile() override;
    void SaveModifiedFiles() override;
    void CheckReload() override;
    bool SaveAs(const QString& path) override;
    void Reload(const QString& path) override;
    void UpdateInstrStatus() override;
    void NewFileWithText(const QString& text) override;
    void SelectLine(int line) override;
    void GotoPosition(int line, int column) override;
    void Edit(TEdit command) override;
    TEditState EditState() const override;
    QWidget* Window() override { return &source_; }

  private:
    TFrmSource& source_;
};

// The Import command's folder is the target folder the main window names;
// the result-file chooser (TFrmProfiles) picks the files.
class TResultWindowsAdapter : public IResultWindows {
  public:
    explicit TResultWindowsAdapter(TRunResultWindows& windows) : windows_(windows) {}

    bool ImportResults(const QString& folder) override;
    void CloseResults() override;
    void ShowProfile() override;
    void ShowCoverage() override;
    void SelectBranch(int step) override;
    void PrintProfileReport() override;
    QWidget* ProfileWindow() override { return &windows_.FrmProfile(); }
    QWidget* CoverageWindow() override { return &windows_.FrmCover(); }

  private:
    TRunResultWindows& windows_;
};

// The chart window's view of the source viewer: a clicked block's line
// (0-based, as the engine counts output lines) is selected in the active file.
class TSourceLineAdapter : public ISourceLineView {
  public:
    explicit TSourceLineAdapter(TFrmSource& source) : source_(source) {}
    bool Visible() const override;
    void SelectLine(int line) override;

  private:
    TFrmSource& source_;
};

// The chart window's profile figures: the profile window's lookup, zeros
// while no profile window exists.
class TBranchInfoAdapter : public IBranchInfo {
  public:
    explicit TBranchInfoAdapter(const TRunResultWindows& windows) : windows_(windows) {}
    bool InfoAboutBranch(int branch, long long& hits, long long& milliseconds) const override;

  private:
    const TRunResultWindows& windows_;
};

// Open Source of the call-graph window: the main window's file loader, then
// the viewer's search from the top, ignoring case, with its own message when
// the text is not found.
class TCallGraphSourceAdapter : public ICallGraphSourcePort {
  public:
    TCallGraphSourceAdapter(TFrmMainWickamNormal& main, TFrmSource& source)
        : main_(main), source_(source) {}
    void OpenAndSearch(const std::string& file, const std::string& text) override;

  private:
    TFrmMainWickamNormal& main_;
    TFrmSource& source_;
};

// Makes the source viewer and the result windows for `main` over the project
// manager of `projectWindow` and attaches them to the main window's ports.
// They go with the main window, which must keep `projectWindow` as long.
// Answers the source viewer, for the windows of other parts that open files.
TFrmSource& AttachRunWindows(TFrmMainWickamNormal& main, TFrmProject& projectWindow);
