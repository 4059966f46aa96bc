#pragma once
// Which of the main window's commands what is open allows: the rule behind
// UpdateMenuState, without widgets, and the target-folder rule of the build
// and run commands.

#include <string>
#include <utility>
#include <vector>

struct TOpenState {
    bool ServerMode = false;
    bool FileOpen = false;     // the source viewer shows a file
    bool ProjectOpen = false;  // the project manager holds a project
    std::string CurrentFile;   // the project file, when one is open
};

// Each command item that the open state governs (by its menu object name) and
// whether the state allows it. In server mode the list is empty: every
// top-level menu stays disabled instead (ServerMenusDisabled).
std::vector<std::pair<std::string, bool>> MenuStateRules(const TOpenState& state);

// A program project is open: a project whose file ends in ".dpr" (any case).
bool ProgramProjectOpen(const TOpenState& state);

// The folder of the built program, with a trailing "/": ExeDir when set (in
// canonical form when it exists), else the folder of `currentFile` when
// sources are overwritten, else ResultsDir.
std::string GetTargetDir(const std::string& exeDir, bool overwritePAS,
                         const std::string& currentFile, const std::string& resultsDir);
