#pragma once
// What the profile and coverage windows ask of the main window and the
// project manager, through one small interface so that they work (and are
// tested) without either. The program wires the real one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runs/ProfileData.h"

class IRunResultsHost : public IBranchOwners {
  public:
    // The main window's target folder of the project (with a trailing "/").
    virtual std::string GetTargetDir() = 0;
    // The project manager's project file (full name), empty without a project.
    virtual std::string ProjectFile() = 0;
    // The project manager's highest branch number (max_hit).
    virtual std::int32_t MaxHit() = 0;
    // The file of a unit as the project manager lists it.
    virtual std::string ResolveUnitFile(const std::string& unit) = 0;
    // The main window's file loader (opens the file in the source viewer).
    virtual void LoadSourceFile(const std::string& file) = 0;
    // The result-file chooser on `folder`: the chosen files in list order, or
    // nothing when the user cancelled.
    virtual std::optional<std::vector<std::string>> ChooseResultFiles(
        const std::string& folder) = 0;
    // The main window's progress bar: a percentage, or hidden for -1.
    virtual void ShowProgress(int percent) = 0;
    // "notepad": the text-editor setting; and the desktop's handler of a file.
    virtual void ShowTextFile(const std::string& file) = 0;
    virtual void OpenDocument(const std::string& file) = 0;
};

// The folder of the result files: the target folder, ending in "/".
std::string ResultFolder(IRunResultsHost& host);
// The branch-name file: in the result folder, else beside the project file.
std::string BranchNameFileOf(IRunResultsHost& host);
