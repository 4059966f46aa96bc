// The project manager's operations on the project's files (moving the
// project, rewriting unit entries, the summary and the archive's file list).

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/PasPPrint.h"
#include "engine/ResultsPlace.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "runs/ProjectFiles.h"
#include "runs/ProjectManager.h"

namespace fs = std::filesystem;

namespace {

std::string LowerFileNamePart(const std::string& file) {
    std::string name = file;
    ReplaceAll(name, "\\", "/");
    return LowerCase(fs::path(name).filename().string());
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

std::string TProjectManager::CaptionOf(const TProjectRow& row) const {
    return fs::path(row.Module.ModuleFile).lexically_relative(DprDir).generic_string();
}

void TProjectManager::Report(const std::string& key) {
    if (ReportProblem) ReportProblem(key);
}

std::string TProjectManager::ProjectBeingMoved() const {
    if (Engine.ParsingProjectFile && !Engine.SourceFolder.empty())
        return fs::absolute(Engine.FileName()).lexically_normal().string();
    return DprFile;
}

// The copy's entries still name the units relative to the old folder, where
// a unit without a file name in its entry is looked for beside the project
// file. Each unit the engine found outside the new folder is named with its
// full path, so that the copy, opened again or compiled, uses the same units.
void TProjectManager::PointMovedEntriesAtUnits(const std::string& newProjectFile) {
    if (!Engine.ParsingProjectFile || Engine.SourceFolder.empty() ||
        LowerCase(fs::path(newProjectFile).extension().string()) != ".dpr")
        return;
    const fs::path newFolder = fs::absolute(newProjectFile).lexically_normal().parent_path();
    std::vector<std::string> elsewhere;
    for (const auto& [unit, line] : Engine.UsedUnits)
        if (!unit.starts_with("(") && fs::path(unit).lexically_normal().parent_path() != newFolder)
            elsewhere.push_back(unit);
    try {
        PointDprEntriesAt(newProjectFile, elsewhere);
    } catch (const std::exception& error) {
        Warn(error.what());
    }
}

void TProjectManager::MoveProjectTo(const std::string& newProjectFile) {
    NoteLastAction("TFrmProject.MoveProjectTo " + newProjectFile);
    // While a project is opened, the engine moves it before its rows are
    // listed: the support files come from its own folder, and the project
    // still open here (if any) keeps its state until it is replaced.
    const std::string moved = ProjectBeingMoved();
    CopyProjectFiles(moved, newProjectFile, DprDir);
    PointMovedEntriesAtUnits(newProjectFile);
    const std::string newFile = fs::absolute(newProjectFile).lexically_normal().string();
    const std::string oldFolder = fs::path(moved).parent_path().string();
    // A project moved on from a moved copy still needs the first folder.
    const auto earlier = movedFrom_.find(moved);
    movedFrom_[newFile] = earlier == movedFrom_.end() ? oldFolder : earlier->second;
    if (moved == DprFile) {
        DprFile = newFile;
        DprDir = fs::path(DprFile).parent_path().string() + "/";
        SetResultsProject(DprFile);
        MetricsCache.MoveTo(DprFile);
        // A missing unit keeps its caption in parentheses, so that it stays
        // out of every job.
        for (TProjectRow& row : Rows)
            if (!row.Missing()) row.Caption = CaptionOf(row);
    }
    if (ProjectMoved) ProjectMoved(newFile);
}

// Only the project's own units are rewritten: another file of the same name
// (opened from another folder, say) leaves the project file and its rows alone.
void TProjectManager::UpdateDprEntry(const std::string& oldUnitFile,
                                     const std::string& newUnitFile) {
    if (DprFile.empty() || !IsFile(DprFile)) return;
    const std::string oldFile = fs::absolute(oldUnitFile).lexically_normal().string();
    const auto own = std::find_if(Rows.begin(), Rows.end(), [&](const TProjectRow& row) {
        return fs::absolute(row.Module.ModuleFile).lexically_normal().string() == oldFile;
    });
    if (own == Rows.end()) return;
    const std::string key = LowerFileNamePart(oldUnitFile);
    if (LowerCase(fs::path(DprFile).extension().string()) == ".dpr") {
        bool rewritten = false;
        try {
            rewritten = RewriteDprEntry(DprFile, key, newUnitFile);
        } catch (const std::exception& error) {
            Warn(error.what());
        }
        if (!rewritten) {
            Report("@dpr_update");
            return;
        }
    }
    own->Module.ModuleFile = fs::absolute(newUnitFile).lexically_normal().string();
    own->Caption = CaptionOf(*own);
    CopyProjectFiles(key, newUnitFile, DprDir);
}

std::vector<std::string> TProjectManager::UnitSearchFolders() const {
    if (DprFile.empty()) return {};
    const fs::path projectFolder = fs::path(DprFile).parent_path();
    std::vector<std::string> folders;
    auto add = [&](const fs::path& folder) {
        if (folder.empty() || folder == projectFolder) return;
        if (std::find(folders.begin(), folders.end(), folder.string()) == folders.end())
            folders.push_back(folder.string());
    };
    if (const auto origin = movedFrom_.find(DprFile); origin != movedFrom_.end())
        add(fs::path(origin->second));
    for (const TProjectRow& row : Rows)
        if (!row.Missing()) add(fs::path(row.Module.ModuleFile).lexically_normal().parent_path());
    return folders;
}

void TProjectManager::AppendProjectInfo(std::vector<std::string>& lines) const {
    lines.push_back("DPR\t" + DprFile);
    for (const TProjectRow& row : Rows) {
        std::string line = "  " + row.Caption + "\t" + row.BranchesText();
        for (const std::string& figure : row.Metrics)
            line += "." + figure;
        lines.push_back(line);
    }
}

std::vector<std::string> TProjectManager::ZipFiles(bool withForms) const {
    std::vector<std::string> files;
    for (const TProjectRow& row : Rows) {
        if (row.Missing()) continue;
        files.push_back(row.Module.ModuleFile);
        if (withForms)
            files.push_back(fs::path(row.Module.ModuleFile).replace_extension(".dfm").string());
    }
    return files;
}

std::string TProjectManager::ZipFolder() const {
    const auto origin = movedFrom_.find(DprFile);
    return origin == movedFrom_.end() ? DprDir : origin->second + "/";
}

std::string TProjectManager::ZipArchiveName() const {
    return fs::path(DprFile).replace_extension(".zip").string();
}
