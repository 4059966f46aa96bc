/*
 * Turns the open state into name-and-enabled pairs for the main window's command items. It also
 * picks the build output folder and records it through NoteLastAction.
 */
#include "shell/core/MenuState.h"

#include <filesystem>

#include "engine/Trace.h"
#include "engine/Utilities.h"

namespace {

// Enabled exactly when a source file is shown.
constexpr const char* kFileItems[] = {
    "Save1",
    "SaveAs1",
    "Close1",
    "Format1",
    "Compile1",
    "SourceFiles1",
    "Undo1",
    "Cut1",
    "Copy1",
    "Paste1",
    "PasteAs1",
    "Delete1",
    "Find1",
    "FindAgain1",
    "GotoLine1",
    "ReportNassi1",
    "LearnIdentifiers1",
    "Instrument1",
    "DeInstrument1",
    "ScanStrings1",
    "AddPostMortem1",
    "RemovePostMortem1",
    "CheckAnomalies1",
    "AnalyzeDatabase1",
};
// Enabled exactly when a project is loaded.
constexpr const char* kProjectItems[] = {
    "BugsFeatures1",  "FunctionsOverview1", "ProjectSource1", "CompileProject1",
    "ImportResults1", "ReportUnits1",       "ReportProject1", "ReportProjectDetails1",
    "ReportBugs1",    "ReportBugsDetails1",
};
// Build all & Run is also the tool button Build: one command, so it follows
// the stricter rule of the menu item.
constexpr const char* kProgramItems[] = {"BuildAllRun1", "Run2", "RunParameters1"};
// Enabled when either a file or a project is open.
constexpr const char* kFileOrProjectItems[] = {"CallGraph1", "CloseAll1"};

std::string withSlash(std::string folder) {
    // An empty folder comes back as "/".
    if (!folder.ends_with('/')) folder += '/';
    return folder;
}

}  // namespace

bool ProgramProjectOpen(const TOpenState& state) {
    // Lower-casing first makes "Demo.DPR" count as a program project.
    return state.ProjectOpen && LowerCase(state.CurrentFile).ends_with(".dpr");
}

std::vector<std::pair<std::string, bool>> MenuStateRules(const TOpenState& state) {
    std::vector<std::pair<std::string, bool>> rules;
    // Outside server mode the list always has 39 pairs, one per name, in the order of the four
    // tables.
    if (state.ServerMode) return rules;
    const auto add = [&rules](const auto& items, bool enabled) {
        for (const char* item : items)
            rules.emplace_back(item, enabled);
    };
    add(kFileItems, state.FileOpen);
    add(kProjectItems, state.ProjectOpen);
    add(kProgramItems, ProgramProjectOpen(state));
    add(kFileOrProjectItems, state.FileOpen || state.ProjectOpen);
    return rules;
}

std::string GetTargetDir(const std::string& exeDir, bool overwritePAS,
                         const std::string& currentFile, const std::string& resultsDir) {
    std::string folder;
    if (!exeDir.empty()) {
        const std::string canonical = ShortPathName(exeDir);
        // An empty answer from ShortPathName keeps exeDir as written.
        folder = canonical.empty() ? exeDir : canonical;
    } else if (overwritePAS) {
        // For "/src/app/main.pas" this gives "/src/app", and withSlash then makes it "/src/app/".
        folder = std::filesystem::path(currentFile).parent_path().string();
    } else {
        folder = resultsDir;
    }
    folder = withSlash(folder);
    NoteLastAction("TargetDir=" + folder);
    return folder;
}
