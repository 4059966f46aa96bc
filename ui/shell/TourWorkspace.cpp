#include "ui/shell/TourWorkspace.h"

#include <QApplication>

#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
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
    shown_.clear();
    for (QWidget* window : ShownWindows())
        shown_ << window;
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
        if (!shown_.contains(QPointer<QWidget>(window))) window->close();
    }
    shown_.clear();
}
