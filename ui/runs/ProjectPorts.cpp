/*
 * Adapts the project manager to the ports of the result and source windows. Project facts come
 * from the manager, while main-window actions go through the functions in TMainWindowCalls. A call
 * whose function is empty either does nothing or falls back to a default. Files open in programs
 * started detached or through the desktop's URL handler.
 */
#include "ui/runs/ProjectPorts.h"

#include <filesystem>

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "runs/ProfileFiles.h"

namespace {

// Lets a port call a main-window function that may be left empty; with an empty one the call does
// nothing.
template <typename F, typename... A>
void CallIfSet(const F& function, A&&... arguments) {
    if (function) function(std::forward<A>(arguments)...);
}

void OpenWithDesktop(const std::string& file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
}

}  // namespace

void OpenInTextEditor(const std::string& file) {
    // $VISUAL is tried before $EDITOR. A variable that is unset or empty, or whose program fails
    // to start, falls through to the next one. splitCommand keeps arguments such as "code --wait",
    // and the file is appended last.
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        QStringList command = QProcess::splitCommand(qEnvironmentVariable(variable));
        if (command.isEmpty()) continue;
        const QString program = command.takeFirst();
        if (QProcess::startDetached(program, command << QString::fromStdString(file))) return;
    }
    OpenWithDesktop(file);
}

TProjectResultsHost::TProjectResultsHost(TProjectManager& manager, TMainWindowCalls calls)
    : manager_(manager), calls_(std::move(calls)) {}

std::optional<std::string> TProjectResultsHost::UnitOfBranch(std::int32_t branch, int& cache) {
    return manager_.UnitOfBranch(branch, cache);
}

std::string TProjectResultsHost::GetTargetDir() {
    if (calls_.GetTargetDir) return calls_.GetTargetDir();
    // With no main-window function this is the project file's folder with a trailing slash; an
    // empty project file gives just "/".
    return std::filesystem::path(manager_.DprFile).parent_path().string() + "/";
}

std::string TProjectResultsHost::ProjectFile() {
    return manager_.DprFile;
}

std::int32_t TProjectResultsHost::MaxHit() {
    return manager_.max_hit;
}

std::string TProjectResultsHost::ResolveUnitFile(const std::string& unit) {
    return manager_.ResolveUnitFile(unit);
}

void TProjectResultsHost::LoadSourceFile(const std::string& file) {
    CallIfSet(calls_.LoadSourceFile, file);
}

std::optional<std::vector<std::string>> TProjectResultsHost::ChooseResultFiles(
    const std::string& folder) {
    if (calls_.ChooseResultFiles) return calls_.ChooseResultFiles(folder);
    std::vector<std::string> files;
    // Stops at the first missing number, so files 1, 2 and 4 give only 1 and 2. This default never
    // returns nullopt, only an empty list when file 1 is missing.
    for (int n = 1; std::filesystem::exists(ProfileFileName(folder, n)); ++n)
        files.push_back(ProfileFileName(folder, n));
    return files;
}

void TProjectResultsHost::ShowProgress(int percent) {
    CallIfSet(calls_.ShowProgress, percent);
}

void TProjectResultsHost::ShowTextFile(const std::string& file) {
    OpenInTextEditor(file);
}

void TProjectResultsHost::OpenDocument(const std::string& file) {
    OpenWithDesktop(file);
}

TProjectViewerHost::TProjectViewerHost(TProjectManager& manager, std::uint8_t& reloadFile,
                                       TMainWindowCalls calls)
    : manager_(manager), reloadFile_(reloadFile), calls_(std::move(calls)) {}

std::pair<std::int32_t, std::int32_t> TProjectViewerHost::GetBranchRange(const std::string& file) {
    return manager_.GetBranchRange(file);
}

void TProjectViewerHost::EnableInstrumentCommands(bool instrument, bool deinstrument) {
    CallIfSet(calls_.EnableInstrumentCommands, instrument, deinstrument);
}

void TProjectViewerHost::EnableEditorMenu(bool enabled) {
    CallIfSet(calls_.EnableEditorMenu, enabled);
}

void TProjectViewerHost::EnableNextSource(bool enabled) {
    CallIfSet(calls_.EnableNextSource, enabled);
}

void TProjectViewerHost::UpdateMenuState() {
    CallIfSet(calls_.UpdateMenuState);
}
