/*
 * Tracks which project row is current, and moves engine settings between that row and the engine.
 * Finding a project applies its row's settings to the engine; closing it, or taking a file that
 * already has a row, stores the engine's settings into the row. Lookups by file use the canonical
 * path. currentProjectID_ is -1 while no project is current.
 */
#include "database/ProjectSession.h"

#include <filesystem>

#include "database/DataError.h"
#include "database/ProjectPath.h"
#include "database/TableDefinitions.h"
#include "engine/Trace.h"

namespace {

// A project named after its file. Unlike the path, the name is only a title
// the user may change, so a long file name is shortened (at a character
// boundary) to what the column holds rather than refusing the project.
std::string ProjectNameOf(const std::string& path) {
    // Keeps the file name without its folder, cut to the Project column's Size. For example,
    // "/work/app.dpr" gives "app.dpr".
    return LeadingCharacters(
        std::filesystem::path(path).filename().string(),
        static_cast<std::size_t>(FindColumn(ProjectsTableDef(), "Project")->Size));
}

}  // namespace

TProjectSession::TProjectSession(TWK_Data& data, TEngineSettingsRef engine,
                                 IProjectDialogs& dialogs, std::function<bool()> takeProjects,
                                 std::function<void()> saveEngineOptions)
    : data_(data),
      engine_(engine),
      dialogs_(dialogs),
      takeProjects_(std::move(takeProjects)),
      saveEngineOptions_(std::move(saveEngineOptions)) {}

// ProjectChanged fires only when the ID differs, so checking the already current file again
// notifies nobody.
void TProjectSession::CheckForProject(const std::string& projectFile) {
    const std::int32_t before = currentProjectID_;
    findProject(projectFile);
    if (currentProjectID_ != before && ProjectChanged) ProjectChanged();
}

void TProjectSession::findProject(const std::string& projectFile) {
    NoteLastAction("Check_for_Project " + projectFile);
    // The ID is reset first, so a refusal or a TDataError leaves no project current.
    currentProjectID_ = -1;
    try {
        const std::string path = CanonicalProjectPath(projectFile);
        if (const auto row = data_.FindProjectByFile(path)) {
            applySettings(*row);
            currentProjectID_ = static_cast<std::int32_t>(*row->integer("ID"));
            return;
        }
        // A new file is taken without asking when takeProjects_ answers true; otherwise only when
        // the user agrees.
        if (!takeProjects_() && !dialogs_.askAddProject(path)) return;
        currentProjectID_ = TakeProject(path);
    } catch (const TDataError& error) {
        dialogs_.showError(error.what());
    }
}

void TProjectSession::CloseProject() {
    NoteLastAction("TFrmDBProjects.CloseProject");
    if (currentProjectID_ == -1) return;
    try {
        // A missing row saves nothing.
        if (auto row = data_.FindProject(currentProjectID_)) storeSettings(std::move(*row));
    } catch (const TDataError& error) {
        dialogs_.showError(error.what());
    }
    // The reset and the notification happen even when saving the settings failed.
    currentProjectID_ = -1;
    if (ProjectChanged) ProjectChanged();
}

std::int32_t TProjectSession::TakeProject(const std::string& projectFile) {
    NoteLastAction("TFrmDBProjects.BtnTakeClick");
    const std::string path = CanonicalProjectPath(projectFile);
    // A file that already has a row gets no second row. Its row takes the engine's settings and
    // its ID is returned.
    if (auto row = data_.FindProjectByFile(path)) {
        storeSettings(*row);
        return static_cast<std::int32_t>(*row->integer("ID"));
    }
    TRecord row = data_.NewProjectRow();
    // An empty path leaves the name and file as NewProjectRow set them.
    if (!path.empty()) {
        row.set("Project", ProjectNameOf(path));
        row.set("ProjectFile", path);
    }
    NoteLastAction("DB.Project=" + row.textOr("Project"));
    NoteLastAction("DB.ProjectFile=" + row.textOr("ProjectFile"));
    TProjectSettings::TakeFromEngine(engine_, row);
    return data_.AddProject(std::move(row));
}

void TProjectSession::ChooseProjectFile(std::int32_t id, const std::string& projectFile) {
    NoteLastAction("TFrmDBProjects.DBEdit2DblClick");
    auto row = data_.FindProject(id);
    if (!row) return;
    const std::string path = CanonicalProjectPath(projectFile);
    // A name already given is kept; only an empty name is derived from the file.
    if (row->textOr("Project").empty()) row->set("Project", ProjectNameOf(path));
    row->set("ProjectFile", path);
    data_.UpdateProject(*row);
}

bool TProjectSession::DeleteProject(std::int32_t id) {
    NoteLastAction("TFrmDBProjects.Button2Click");
    try {
        if (!dialogs_.askDeleteProject(data_.CountDetails(id))) return false;
        // Closing first means the deleted project does not stay current, and ProjectChanged fires
        // before the row goes.
        if (id == currentProjectID_) CloseProject();
        data_.DeleteProject(id);
        return true;
    } catch (const TDataError& error) {
        dialogs_.showError(error.what());
        return false;
    }
}

// The row is taken by value, so the engine's settings are written into this copy before it is
// posted.
void TProjectSession::storeSettings(TRecord row) {
    TProjectSettings::TakeFromEngine(engine_, row);
    data_.UpdateProject(row);
}

void TProjectSession::applySettings(const TRecord& row) {
    NoteLastAction("TFrmDBProjects.OKBtnClick");
    TProjectSettings::ApplyToEngine(row, engine_);
    // The engine options are saved only when a callback was given.
    if (saveEngineOptions_) saveEngineOptions_();
}
