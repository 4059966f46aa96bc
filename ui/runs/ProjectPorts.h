#pragma once
// The result windows' ports answered by the project manager, with what only
// the main window knows handed in as functions by whoever wires the windows
// into the program. A function left empty has a plain default:
//   GetTargetDir       the project file's folder;
//   ChooseResultFiles  every numbered result file of the folder (1, 2, ... up
//                      to the first gap), in place of the result-file chooser;
//   the rest           nothing.
// Text files open with the text-editor setting ($VISUAL, $EDITOR, else the
// desktop's handler), other documents with the desktop's handler.

#include <functional>

#include "runs/ProjectManager.h"
#include "ui/runs/ProfilePorts.h"
#include "ui/runs/SourceViewerPorts.h"

struct TMainWindowCalls {
    std::function<std::string()> GetTargetDir;
    std::function<void(const std::string&)> LoadSourceFile;
    std::function<std::optional<std::vector<std::string>>(const std::string& folder)>
        ChooseResultFiles;
    std::function<void(int percent)> ShowProgress;
    std::function<void()> UpdateMenuState;
    std::function<void(bool instrument, bool deinstrument)> EnableInstrumentCommands;
    std::function<void(bool)> EnableEditorMenu;
    std::function<void(bool)> EnableNextSource;
};

class TProjectResultsHost : public IRunResultsHost {
  public:
    TProjectResultsHost(TProjectManager& manager, TMainWindowCalls calls);

    std::optional<std::string> UnitOfBranch(std::int32_t branch, int& cache) override;
    std::string GetTargetDir() override;
    std::string ProjectFile() override;
    std::int32_t MaxHit() override;
    std::string ResolveUnitFile(const std::string& unit) override;
    void LoadSourceFile(const std::string& file) override;
    std::optional<std::vector<std::string>> ChooseResultFiles(const std::string& folder) override;
    void ShowProgress(int percent) override;
    void ShowTextFile(const std::string& file) override;
    void OpenDocument(const std::string& file) override;

  private:
    TProjectManager& manager_;
    TMainWindowCalls calls_;
};

class TProjectViewerHost : public ISourceViewerHost {
  public:
    // `reloadFile` is the main window's setting ReloadFile.
    TProjectViewerHost(TProjectManager& manager, std::uint8_t& reloadFile, TMainWindowCalls calls);

    std::pair<std::int32_t, std::int32_t> GetBranchRange(const std::string& file) override;
    void EnableInstrumentCommands(bool instrument, bool deinstrument) override;
    void EnableEditorMenu(bool enabled) override;
    void EnableNextSource(bool enabled) override;
    void UpdateMenuState() override;
    std::uint8_t& ReloadFile() override { return reloadFile_; }

  private:
    TProjectManager& manager_;
    std::uint8_t& reloadFile_;
    TMainWindowCalls calls_;
};

// The text-editor setting's program for `file` ($VISUAL, else $EDITOR, else
// the desktop's handler), started without a shell.
void OpenInTextEditor(const std::string& file);
