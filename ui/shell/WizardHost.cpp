/*
 * Implements IWizardHost by forwarding each request to the main window's commands, the project
 * manager's commands or the dialog service. Geometry travels as TWizardRect (left, top, width,
 * height), converted from and to QRect. Message texts come from the "TFrmWizard" word list in the
 * current language. The caller sets Wizard, which HideWizard hides and which parents the
 * confirmation box.
 */
#include "ui/shell/WizardHost.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

#include "shell/core/Language.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/WordList.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"

namespace {

// Returns the first top-level widget whose object name matches, or null when there is none.
QWidget* topLevelWindow(const char* className) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == className) return widget;
    return nullptr;
}

void place(QWidget* window, const TWizardRect& frame) {
    // A window that is not open is simply skipped. A found window is shown before it is placed.
    if (!window) return;
    window->show();
    PlaceOnScreen(window, QRect(frame.Left, frame.Top, frame.Width, frame.Height));
}

QString wizardText(const char* key) {
    // The word list is loaded once, on the first call. The language is read on every call, so a
    // switch of language takes effect at once.
    static const TWordList words = TWordList::load("TFrmWizard");
    return words.GetText(key, LanguageSwitch().current());
}

}  // namespace

TMainWizardHost::TMainWizardHost(TFrmMainWickamNormal& main, TFrmProject& project)
    : main_(main), project_(project) {}

std::vector<std::string> TMainWizardHost::RecentFiles() const {
    std::vector<std::string> files;
    // The recent-files captions are turned back into plain file names.
    for (const std::string& caption : main_.RecentFiles().Captions())
        files.push_back(TRecentFiles::FileNameOf(caption));
    return files;
}

bool TMainWizardHost::FileExists(const std::string& file) const {
    return QFileInfo::exists(QString::fromStdString(file));
}

void TMainWizardHost::LoadSourceFile(const std::string& file) {
    main_.LoadSourceFile(file);
}

void TMainWizardHost::ProcessEvents() {
    QApplication::processEvents();
}

void TMainWizardHost::HideWizard() {
    if (Wizard) Wizard->hide();
}

bool TMainWizardHost::ConfirmStringScan() {
    return Dialogs().question(Wizard, wizardText("@scancaption"),
                              DMStrings().GetText("@confirmscan"));
}

void TMainWizardHost::OpenOptions(int page) {
    main_.Setup1Click(page);
}

void TMainWizardHost::SelectAllUnits() {
    project_.SelectAll1Click();
}

// The three unit jobs share ProcessSelected and differ only in the action constant. They apply to
// the units selected in the project manager.
void TMainWizardHost::FormatUnits() {
    project_.ProcessSelected(tia_nothing);
}

void TMainWizardHost::DeInstrumentUnits() {
    project_.ProcessSelected(tia_deinstrument);
}

void TMainWizardHost::InstrumentUnits() {
    project_.ProcessSelected(tia_instrument);
}

void TMainWizardHost::ScanStrings() {
    project_.ScanStringsClick();
}

bool TMainWizardHost::ProjectBusy() const {
    return project_.Manager.Busy;
}

std::vector<std::string> TMainWizardHost::ProjectRows() const {
    std::vector<std::string> rows;
    for (const TProjectRow& row : project_.Manager.Rows)
        rows.push_back(row.Caption);
    return rows;
}

std::string TMainWizardHost::ResolveUnitFile(const std::string& unit) const {
    return project_.Manager.ResolveUnitFile(unit);
}

void TMainWizardHost::HideProjectManager() {
    project_.hide();
}

bool TMainWizardHost::Compile() {
    return main_.CompileFile(main_.CurrentFile().toStdString(), false);
}

void TMainWizardHost::TellRun() {
    Dialogs().information(&main_, wizardText("@information"), wizardText("@run"));
}

void TMainWizardHost::Run() {
    main_.Run1Click(true);
}

TWizardRect TMainWizardHost::MainWindowFrame() const {
    // frameGeometry includes the window frame, unlike geometry().
    const QRect frame = main_.frameGeometry();
    return {frame.left(), frame.top(), frame.width(), frame.height()};
}

TWizardRect TMainWizardHost::Screen() const {
    // When the main window has no screen yet, the primary screen stands in. availableGeometry
    // leaves out the areas the desktop reserves, such as a taskbar.
    const QScreen* screen = main_.screen() ? main_.screen() : QApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.width(), area.height()};
}

void TMainWizardHost::MoveMainWindowTo(int left, int top) {
    main_.move(left, top);
}

void TMainWizardHost::PlaceCoverageWindow(const TWizardRect& frame) {
    place(topLevelWindow("TFrmCover"), frame);
}

void TMainWizardHost::CloseCoverageWindow() {
    if (QWidget* coverage = topLevelWindow("TFrmCover")) coverage->close();
}

void TMainWizardHost::PlaceProfileWindow(const TWizardRect& frame) {
    place(topLevelWindow("TFrmProfile"), frame);
}

void TMainWizardHost::ShowStructureCharts() {
    main_.ClkFrmStructos();
}

void TMainWizardHost::ShowUsesDiagram() {
    runReportCommand("ReportUnits1");
}

void TMainWizardHost::ShowProjectsOverview() {
    runReportCommand("ReportProject1");
}

void TMainWizardHost::ShowBugDetails() {
    runReportCommand("ReportBugsDetails1");
}

void TMainWizardHost::runReportCommand(const char* name) {
    QAction* command = main_.Menu.item(name);
    // A command that is disabled is not triggered; the status bar shows "@noreports" instead.
    if (command->isEnabled())
        command->trigger();
    else
        main_.statusBar()->showMessage(wizardText("@noreports"));
}
