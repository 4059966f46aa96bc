#pragma once
// Where the main window meets the windows of instrumented runs: its ports for
// the source viewer and the result windows (MainWindowPorts.h), answered by
// TRunResultWindows, and AttachRunWindows, which start-up calls once the main
// window and its project manager exist.

#include "MainWindowPorts.h"
#include "RunResultWindows.h"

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
    void NextSource() override;
    QString ActiveFileName() const override;
    void SaveActiveFile() override;
    bool SaveAs(const QString& path) override;
    void Reload(const QString& path) override;
    void UpdateInstrStatus() override;
    void NewFileWithText(const QString& text) override;
    void Edit(TEdit command) override;
    TEditState EditState() const override;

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

  private:
    TRunResultWindows& windows_;
};

// Makes the source viewer and the result windows for `main` over the project
// manager of `projectWindow` and attaches them to the main window's ports.
// They go with the main window, which must keep `projectWindow` as long.
// Answers the source viewer, for the windows of other parts that open files.
TFrmSource& AttachRunWindows(TFrmMainWickamNormal& main, TFrmProject& projectWindow);
