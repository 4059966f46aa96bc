#pragma once
// A project for the result windows' tests: a folder holding the project file
// "demo.dpr", units whose branches are given as ranges, result files and the
// branch-name file; the main window's file loader opens files in a real
// source viewer; the result-file chooser answers as scripted.

#include <map>
#include <optional>

#include "runs/tests/support/RunsTestSupport.h"
#include "ui/runs/ProfilePorts.h"
#include "ui/runs/SourceWindow.h"

class TFakeRunResultsHost : public IRunResultsHost {
  public:
    struct TUnit {
        std::string Name;
        std::int32_t First;
        std::int32_t Last;
    };

    std::optional<std::string> UnitOfBranch(std::int32_t branch, int&) override {
        for (const TUnit& unit : units)
            if (branch >= unit.First && branch <= unit.Last) return unit.Name;
        return std::nullopt;
    }
    std::string GetTargetDir() override { return folder.Path() + "/"; }
    std::string ProjectFile() override { return folder.File("demo.dpr"); }
    std::int32_t MaxHit() override { return maxHit; }
    std::string ResolveUnitFile(const std::string& unit) override { return folder.File(unit); }
    void LoadSourceFile(const std::string& file) override {
        loaded.push_back(file);
        if (viewer) viewer->ShowFile(file);
    }
    std::optional<std::vector<std::string>> ChooseResultFiles(const std::string&) override {
        ++chooserShown;
        return chosen;
    }
    void ShowProgress(int percent) override { progress.push_back(percent); }
    void ShowTextFile(const std::string& file) override { textFiles.push_back(file); }
    void OpenDocument(const std::string& file) override { documents.push_back(file); }

    TTempFolder folder;
    std::vector<TUnit> units;
    std::int32_t maxHit = 0;
    TFrmSource* viewer = nullptr;
    // Nothing: the chooser is cancelled.
    std::optional<std::vector<std::string>> chosen;
    std::vector<std::string> loaded;
    std::vector<std::string> textFiles;
    std::vector<std::string> documents;
    int chooserShown = 0;
    std::vector<int> progress;  // every value shown, -1 for hidden
};
