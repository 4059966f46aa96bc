/*
 * Carries out the steps of a guided tour on the main and project windows by passing each step to
 * those windows' own actions, settings and project rows. Demo files are copied from the shipped
 * folder into a per-tour data folder before they are loaded. The error and profile windows are
 * placed relative to the main window's screen. OpenSelectedRowAtLine uses the first row marked
 * Selected, so SelectProjectRow has to run before it.
 */
#include "TutorHost.h"

#include <filesystem>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include "AppPaths.h"
#include "ErrorList.h"
#include "ExcludedUnits.h"
#include "MainWindow.h"
#include "ProjectWindow.h"
#include "Utilities.h"

namespace fs = std::filesystem;

namespace {

// Matches on object name, not on class, and returns the first match or null.
QWidget* topLevelWindow(const char* className) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == className) return widget;
    return nullptr;
}

QRect screenArea(const QWidget& window) {
    // Falls back to the primary screen when the window reports no screen, such as before it has
    // been shown.
    const QScreen* screen = window.screen() ? window.screen() : QApplication::primaryScreen();
    return screen->availableGeometry();
}

}  // namespace

QString ShippedDemoFolder() {
    // A non-empty WK_DEMO_DIR replaces the demo folder beside the executable.
    const QString overridden = qEnvironmentVariable("WK_DEMO_DIR");
    if (!overridden.isEmpty()) return overridden;
    return QDir(QCoreApplication::applicationDirPath()).filePath("demo");
}

TMainTutorHost::TMainTutorHost(TFrmMainWickamNormal& main, TFrmProject& project)
    : main_(main), project_(project) {}

std::string TMainTutorHost::DemoProjectFile(const std::string& tour) {
    const fs::path shipped = ShippedDemoFolder().toStdString();
    std::error_code error;
    // Returns an empty path when the shipped folder has no demo.dpr, so callers must check for an
    // empty result.
    if (!fs::is_regular_file(shipped / "demo.dpr", error)) return {};
    const fs::path copy = fs::path(AppPaths::dataDir().toStdString()) / "tours" / tour;
    // Removes any earlier copy of this tour so that each run starts from the shipped files.
    fs::remove_all(copy, error);
    fs::create_directories(copy, error);
    fs::copy(shipped, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             error);
    if (error) throw std::runtime_error("Cannot copy the demo project to " + copy.string());
    return (copy / "demo.dpr").string();
}

void TMainTutorHost::SetIgnoreVCLSource(bool on) {
    main_.Settings.IgnoreVCLSource = on;
    project_.Manager.IgnoreVCLSource = on;
}

void TMainTutorHost::LoadSourceFile(const std::string& file) {
    main_.LoadSourceFile(file);
}

void TMainTutorHost::SetDemoOptions() {
    TEngineOptions& options = main_.PasPPrint1.Options;
    options.OverwritePAS = false;
    options.Header = false;
    options.FHeader = false;
    options.CommentBeginEnd = false;
    options.Keep_EmptyLines = 1;
    ExcludeUnits = DefaultExcludedUnits();
}

void TMainTutorHost::OrderWindows() {
    main_.OrderWindows1Click();
}

int TMainTutorHost::ProjectRowCount() {
    return static_cast<int>(project_.Manager.Rows.size());
}

void TMainTutorHost::SelectProjectRow(int row) {
    for (TProjectRow& each : project_.Manager.Rows)
        each.Selected = false;
    // at() throws std::out_of_range for a row outside the list, and by then every row has already
    // been deselected.
    project_.Manager.Rows.at(static_cast<std::size_t>(row)).Selected = true;
    project_.Refresh();
}

void TMainTutorHost::InstrumentSelected() {
    project_.ProcessSelected(tia_instrument);
}

void TMainTutorHost::AddPostMortemCode() {
    project_.ProcessSelected(tia_postmortem);
}

void TMainTutorHost::OpenSelectedRowAtLine(int line) {
    for (const TProjectRow& row : project_.Manager.Rows) {
        if (!row.Selected) continue;
        main_.LoadSourceFile(row.Module.ModuleFile);
        main_.ShowSourceLine(line);
        return;
    }
    throw std::runtime_error("No unit is selected in the project manager.");
}

bool TMainTutorHost::CompileProject() {
    main_.Settings.ShowComp = true;
    const QRect area = screenArea(main_);
    TFrmErrors* errors = FrmErrors();
    // For a 1920x1080 area at the origin, the errors window goes to x=640, y=100 and becomes 300
    // by 540.
    errors->move(area.left() + area.width() / 3, area.top() + 100);
    errors->resize(300, area.height() / 2);
    return main_.CompileFile(main_.CurrentFile().toStdString(), true);
}

void TMainTutorHost::RunProject(bool importResults) {
    main_.Run1Click(importResults);
}

void TMainTutorHost::ArrangeProfileResults() {
    QWidget* profile = topLevelWindow("TFrmProfile");
    if (!profile || !profile->isVisible())
        throw std::runtime_error("The profile window shows no results.");
    const QRect area = screenArea(main_);
    const int mainHeight = main_.frameGeometry().height();
    // For a 1080-high area and a 200-high main frame, the window is placed at y=740 and is 340
    // high, which fills the lower half below the main frame's height.
    profile->move(area.left(), area.top() + area.height() / 2 + mainHeight);
    profile->resize(400, area.height() / 2 - mainHeight);
    if (QWidget* coverage = topLevelWindow("TFrmCover")) coverage->close();
}

void TMainTutorHost::ShowCallHistory() {
    // Joined by plain concatenation, so GetTargetDir must return a path ending in a separator.
    const std::string history = main_.GetTargetDir() + "FHistory.log";
    if (!fs::exists(history)) throw std::runtime_error("The demo wrote no call history.");
    main_.LoadSourceFile(history);
}

void TMainTutorHost::ProcessEvents() {
    QApplication::processEvents();
}
