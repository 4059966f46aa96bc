/*
 * Carries out the tour steps on the program's real windows: most steps call the same click
 * handlers that the menus and buttons of the main window or the project manager run, then place
 * the windows a step opened with PlaceOnScreen, measured against the available area of the main
 * window's screen. Steps that need a window of their own (scope-check results, call graph,
 * profile) look it up first and throw std::runtime_error when it is absent or hidden, so that the
 * step fails instead of acting on nothing. The scope-check window is reached through a pointer
 * held in a function-local static, which SetTourScopeWindow sets from outside.
 */
#include "ui/shell/TutorHost.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatterns.h"
#include "platform/AppPaths.h"
#include "shell/core/ExcludedUnits.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/FormPlacement.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TutorPatternWindow.h"
#include "ui/views/CallGraphWindow.h"

namespace fs = std::filesystem;

namespace {

// Matches on the object name only, hidden windows included; the first match wins, and null comes
// back when no window has that name.
QWidget* topLevelWindow(const char* className) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == className) return widget;
    return nullptr;
}

// A window not yet on a screen falls back to the primary one; the available geometry leaves out
// task bars and docks.
QRect screenArea(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QApplication::primaryScreen();
    return screen->availableGeometry();
}

// A function-local static starts null and exists before anyone sets it.
ITourScopeWindow*& tourScopeWindow() {
    static ITourScopeWindow* window = nullptr;
    return window;
}

ITourScopeWindow& scopeWindow() {
    if (!tourScopeWindow()) throw std::runtime_error("The scope-check window is not available.");
    return *tourScopeWindow();
}

// The window may exist but be hidden; both cases fail alike.
TFrmCallGraph& callGraphWindow() {
    TFrmCallGraph* window = FrmCallGraphIfExists();
    if (!window || !window->isVisible())
        throw std::runtime_error("The call-graph window is not open.");
    return *window;
}

// Types `text` into an editable combo box and chooses it, as the user does.
void chooseInBox(QComboBox& box, const std::string& text) {
    box.setEditText(QString::fromStdString(text));
    // setEditText alone does not emit activated, so the signal is raised by hand to run the box's
    // handlers as a user's choice would.
    emit box.activated(box.currentIndex());
}

}  // namespace

void SetTourScopeWindow(ITourScopeWindow* window) {
    tourScopeWindow() = window;
}

ITourScopeWindow* TourScopeWindow() {
    return tourScopeWindow();
}

QString ShippedDemoFolder() {
    // A non-empty environment value wins over the folder beside the program.
    const QString overridden = qEnvironmentVariable("WK_DEMO_DIR");
    if (!overridden.isEmpty()) return overridden;
    return QDir(QCoreApplication::applicationDirPath()).filePath("demo");
}

TMainTutorHost::TMainTutorHost(TFrmMainWickamNormal& main, TFrmProject& project)
    : main_(main), project_(project) {}

std::string TMainTutorHost::DemoProjectFile(const std::string& tour) {
    const fs::path shipped = ShippedDemoFolder().toStdString();
    std::error_code error;
    // Without demo.dpr in the shipped folder nothing is removed or copied, and the empty string is
    // returned.
    if (!fs::is_regular_file(shipped / "demo.dpr", error)) return {};
    const fs::path copy = fs::path(AppPaths::dataDir().toStdString()) / "tours" / tour;
    // The previous copy for this tour is removed so the copy starts empty; the errors of these two
    // calls land in `error` and are not checked.
    fs::remove_all(copy, error);
    fs::create_directories(copy, error);
    // File by file through the safe writer: a link found in the copy's place
    // is replaced, never written through.
    try {
        for (fs::recursive_directory_iterator entry(shipped), end; entry != end; ++entry) {
            // Keeps the layout under the shipped folder: for example, demo/units/a.pas goes to
            // tours/<tour>/units/a.pas.
            const fs::path target = copy / fs::relative(entry->path(), shipped);
            if (entry->is_directory())
                fs::create_directories(target);
            else if (entry->is_regular_file())
                SafeCopyFile(entry->path().string(), target.string());
        }
    } catch (const std::exception&) {
        // Any failure during the walk or a copy becomes one message that names the target folder.
        throw std::runtime_error("Cannot copy the demo project to " + copy.string());
    }
    return (copy / "demo.dpr").string();
}

void TMainTutorHost::SetIgnoreVCLSource(bool on) {
    // The main window's settings and the project manager's copy are set together, so that neither
    // keeps the other value.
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
    // The excluded-unit list is a shared value, reset here to its defaults.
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
    // Every row is unselected first, so exactly one stays selected; at() throws std::out_of_range
    // for a row outside 0 to size minus 1.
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
    // Only the first selected row is opened; with none selected the loop ends and the step throws.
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
    // The error window goes a third across the area and 100 pixels below its top, 300 wide and
    // half as high: in a 1920 by 1080 area at 0,0 it stands at 640,100, sized 300 by 540.
    PlaceOnScreen(errors,
                  QRect(area.left() + area.width() / 3, area.top() + 100, 300, area.height() / 2));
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
    // Its top lies the main window's frame height below the area's middle: in a 1000-high area
    // with a 150-high main window, it starts at 650 and is 350 high.
    PlaceOnScreen(profile, QRect(area.left(), area.top() + area.height() / 2 + mainHeight, 400,
                                 area.height() / 2 - mainHeight));
    if (QWidget* coverage = topLevelWindow("TFrmCover")) coverage->close();
}

void TMainTutorHost::ShowCallHistory() {
    // The target folder is joined by plain concatenation, so its name must already end with a
    // separator.
    const std::string history = main_.GetTargetDir() + "FHistory.log";
    if (!fs::exists(history)) throw std::runtime_error("The demo wrote no call history.");
    main_.LoadSourceFile(history);
}

void TMainTutorHost::ProcessEvents() {
    QApplication::processEvents();
}

QWidget* TMainTutorHost::SourceWindow() const {
    ISourceViewer* viewer = main_.SourceViewerPort();
    return viewer ? viewer->Window() : nullptr;
}

void TMainTutorHost::SelectAllProjectRows() {
    project_.SelectAll1Click();
}

void TMainTutorHost::SetAnomalyCheckOptions() {
    // The stored and the engine's copies alike, so that a command handing the
    // settings to the engine during the tour keeps the set-up.
    TShellSettings& settings = main_.Settings;
    settings.EnabledRules = settings.AllRules;
    // Both the stored settings and the engine's shared copy receive the full rule list.
    EnabledRules = settings.AllRules;
    settings.Anomalies = TAnomalies().set(0).set(1);
    // The settings' bits are copied through to_ulong into an 8-bit set, so only the low 8 bits
    // carry over.
    main_.PasPPrint1.Anomalies = std::bitset<8>(settings.Anomalies.to_ulong());
    main_.PasPPrint1.Options.Format_Style = fs_pascal;
    main_.PasPPrint1.Options.BeginEnd_Style = be_no_change;
}

void TMainTutorHost::CheckAnomalies() {
    project_.CheckScopesClick();
    QWidget* results = scopeWindow().Window();
    if (!results) throw std::runtime_error("The anomaly check found nothing to show.");
    const QRect area = screenArea(main_);
    const QRect manager = project_.frameGeometry();
    const int top = manager.bottom() + 1;
    // The results start just under the project manager and run to the area's bottom: a manager
    // ending at 299 in an area ending at 1039 gives top 300 and height 740.
    PlaceOnScreen(results, QRect(area.left(), top, manager.width() + 90, area.bottom() + 1 - top));
    if (QWidget* source = SourceWindow()) {
        const QRect frame = source->frameGeometry();
        // The source window keeps its top and size and moves right to stand beside the results.
        PlaceOnScreen(source, QRect(area.left() + results->frameGeometry().width(), frame.top(),
                                    frame.width(), frame.height()));
    }
}

void TMainTutorHost::CloseCallGraph() {
    TCallGraphSession* session = main_.CallGraphSession();
    if (!session) throw std::runtime_error("The call graph is not available.");
    session->CallGraph_Close();
}

void TMainTutorHost::ShowScopeFinding(int entry) {
    scopeWindow().ShowSourceOf(entry);
}

void TMainTutorHost::CloseScopeResults() {
    if (QWidget* results = scopeWindow().Window()) results->close();
}

void TMainTutorHost::ShowCallGraph() {
    main_.CallGraph1Click();
    // The menu command opens the graph; the lookup throws when it did not show.
    TFrmCallGraph& graph = callGraphWindow();
    // The source viewer takes the right half of the screen, the graph the
    // left half beside it; without a viewer window, the graph takes the
    // height below the main window.
    const QRect area = screenArea(main_);
    const int half = area.width() / 2;
    // Without a source window, the left half from just below the main window's frame down to the
    // area's bottom.
    QRect beside(area.left(), main_.frameGeometry().bottom() + 1, half, 0);
    beside.setBottom(area.bottom());
    if (QWidget* source = SourceWindow()) {
        const QRect frame = source->frameGeometry();
        PlaceOnScreen(source, QRect(area.left() + half, frame.top(), half, frame.height()));
        // Read again after the move, so the graph matches where the viewer actually stands.
        beside = QRect(area.left(), source->frameGeometry().top(), half,
                       source->frameGeometry().height());
    }
    PlaceOnScreen(&graph, beside);
}

void TMainTutorHost::ChooseCallGraphRoutine(const std::string& className,
                                            const std::string& routine) {
    TFrmCallGraph& graph = callGraphWindow();
    // The class box is set first, then the routine box.
    chooseInBox(*graph.CBClasses, className);
    chooseInBox(*graph.CBFuncs, routine);
}

void TMainTutorHost::CloseAll() {
    main_.CloseAll1Click();
}

std::unique_ptr<ITourPatternWindow> TMainTutorHost::MakePatternWindow() {
    const QRect area = screenArea(main_);
    // Five pixels in from the area's left and five below the main window's frame.
    const QPoint below(area.left() + 5, main_.frameGeometry().bottom() + 1 + 5);
    return std::make_unique<TTutorPatternWindow>(main_, main_.Settings.AllRules, below);
}
