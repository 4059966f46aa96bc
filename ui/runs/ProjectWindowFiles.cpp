// The project manager window's commands on the project's files: the ZIP
// archive, the combined unit and the offer to move the project into the
// results folder.

#include <filesystem>

#include <QFileInfo>

#include "engine/ResultsPlace.h"
#include "engine/Trace.h"
#include "engine/scanner/PascalScanner.h"
#include "runs/ProjectZip.h"
#include "shell/core/FormTexts.h"
#include "shell/core/FormatText.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/ShellSettings.h"
#include "ui/kit/DialogService.h"
#include "ui/runs/ProjectWindow.h"

namespace fs = std::filesystem;

namespace {

// Turns an engine path or text into a QString for the dialogs and for FormatText.
QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Looks a message up in the shared catalogue (DMStrings), not in this window's own form texts.
QString catalogue(const char* key) {
    return DMStrings().GetText(key);
}

}  // namespace

void TFrmProject::TBZipClick() {
    // Without a project file there is no archive name, so the command does nothing.
    if (Manager.DprFile.empty()) return;
    const std::string archive = Manager.ZipArchiveName();
    // If the archive already exists and the user answers No, the old archive is opened with the
    // desktop handler and nothing is written.
    if (fs::exists(archive) &&
        !Dialogs().question(this, catalogue("@confirm"),
                            FormatText(catalogue("@zipexists"), {text(archive)}))) {
        OpenWithShell(archive);
        return;
    }
    int added = 0;
    try {
        // Forms are packed unless the settings exist and turn ZipDFM off; `added` is the count
        // that WriteZipArchive returns.
        added = WriteZipArchive(archive, Manager.ZipFiles(!Settings || Settings->ZipDFM),
                                Manager.ZipFolder());
    } catch (const std::exception& error) {
        // When writing fails, the error is shown and the offer to open the archive is not made.
        Dialogs().error(this, catalogue("@error"), text(error.what()));
        return;
    }
    // Picks the word that fits the count: 1 gives "@was", and 0 or 3 give "@were".
    const QString plural = catalogue(added == 1 ? "@was" : "@were");
    if (Dialogs().question(this, catalogue("@confirm"),
                           FormatText(catalogue("@zipadd"), {QString::number(added), plural})))
        OpenWithShell(archive);
}

void TFrmProject::CombineUnits1Click() {
    std::string combined;
    // The combine runs as a manager job, so the busy state and the error list work as they do for
    // engine actions; an empty name means no unit was written.
    runJob([this, &combined] { combined = Manager.CombineSelectedUnits(); });
    if (combined.empty()) return;
    if (loadSourceFile_) loadSourceFile_(combined);
    if (CompileFile &&
        Dialogs().question(this, catalogue("@confirm"), texts_->GetText("@testcompile")))
        CompileFile(combined);
}

void TFrmProject::AskMoveProject(const std::string& file) {
    const QString name = text(file);
    // An empty name, or the catalogue's no-project text, means there is no project to move.
    if (name.isEmpty() || name == catalogue("@noproject")) return;
    if (IsInResultsDir(file)) return;
    // The question names the file's current folder and the results folder it would go to.
    const QString folder = QFileInfo(name).absolutePath();
    const QString question =
        FormatText(catalogue("@moveproject"), {folder, text(ResultsFolderOf(file))});
    if (Dialogs().question(this, catalogue("@confirm"), question) && loadSourceFile_)
        loadSourceFile_(file);
}
