#include "ui/shell/TourWorkspace.h"

#include <algorithm>

#include <QApplication>

#include "ui/kit/FormPlacement.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ProjectDatabase.h"
#include "ui/shell/TutorWindow.h"

namespace {

// The windows a user sees now: top-level, shown, neither a popup nor a tip.
QList<QWidget*> ShownWindows() {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip) windows << widget;
    }
    return windows;
}

}  // namespace

std::string TMainTourWorkspace::openProject() const {
    const TFrmProject* manager = main_.ProjectManagerWindow();
    return manager ? manager->Manager.DprFile : std::string();
}

void TMainTourWorkspace::Take() {
    project_ = openProject();
    PlacementKeeping::Keep();
    shown_.clear();
    for (QWidget* window : ShownWindows())
        shown_.append({window, window->pos(), window->size()});
    sourceFiles_.clear();
    activeSourceFile_.clear();
    if (ISourceViewer* viewer = main_.SourceViewerPort()) {
        sourceFiles_ = viewer->OpenFileNames();
        activeSourceFile_ = viewer->ActiveFileName();
    }
    recent_ = main_.RecentFiles();
    projectRows_.reset();
    if (TProjectDatabase* database = ProjectDatabase()) projectRows_ = database->ProjectIds();
}

void TMainTourWorkspace::GiveBack() {
    if (openProject() != project_) {
        if (project_.empty())
            main_.CloseAll1Click();
        else
            main_.LoadSourceFile(project_);
    }
    // A window a step showed by a queued event shows now, so that it is closed too.
    QApplication::processEvents();
    for (QWidget* window : ShownWindows()) {
        if (window == &main_ || qobject_cast<TFrmTutor*>(window)) continue;
        const bool users = std::any_of(shown_.begin(), shown_.end(), [window](const auto& kept) {
            return kept.Window == window;
        });
        if (!users) window->close();
    }
    giveBackSourceFiles();
    // Order Windows and the tours' own placing moved the user's windows. Place
    // and move both speak of the frame, so a window manager's frame does not
    // shift a window that stayed where it was.
    for (const TPlacedWindow& kept : shown_) {
        if (!kept.Window) continue;
        if (kept.Window->size() != kept.Size) kept.Window->resize(kept.Size);
        if (kept.Window->pos() != kept.Place) kept.Window->move(kept.Place);
    }
    shown_.clear();
    // The windows the tours closed stored the places the tours gave them.
    PlacementKeeping::GiveBack();
    GiveBackRecords();
}

// The tours open the demo, which closes the user's files, and show the demo's
// units; the user's files come back in their order, the active one last.
void TMainTourWorkspace::giveBackSourceFiles() {
    ISourceViewer* viewer = main_.SourceViewerPort();
    if (!viewer || viewer->OpenFileNames() == sourceFiles_) return;
    if (!viewer->CloseAll()) return;  // the user kept a modified file of the demo's open
    for (const std::string& file : sourceFiles_)
        viewer->ShowFile(QString::fromStdString(file));
    // Through the file loader, so that the main window's current file is it again.
    if (!activeSourceFile_.isEmpty()) main_.LoadSourceFile(activeSourceFile_.toStdString());
}

void TMainTourWorkspace::GiveBackRecords() {
    main_.RestoreRecentFiles(recent_);
    TProjectDatabase* database = ProjectDatabase();
    if (!database || !projectRows_) return;
    for (const std::int32_t row : database->ProjectIds())
        if (!projectRows_->contains(row)) database->DropProject(row);
    projectRows_.reset();
}
