// The main window's commands over the UML chart window and the reports of the
// uses diagram and the scope check (View > UML Charts, Reports > Units,
// Reports > Scope Check), all through the IViewWindows port.

#include <filesystem>

#include <QAction>

#include "engine/Trace.h"
#include "engine/symbols/SymbolFile.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowHelpers.h"

using mainwindow::text;

namespace {

// The symbol file the last parse of `unitSource` wrote: beside it or in the
// results folder; the name beside it when there is none yet (the chart window
// then says that it cannot read it).
std::string symbolFileOf(const std::string& unitSource) {
    const std::string found = SymbolFileOf(unitSource);
    if (!found.empty()) return found;
    return std::filesystem::path(unitSource).replace_extension(".wks").string();
}

}  // namespace

void TFrmMainWickamNormal::ConnectViewCommands() {
    OnTriggered("UMLCharts1", [this] { UMLCharts1Click(); });
    OnTriggered("ReportUnits1", [this] { ReportUnits1Click(); });
    OnTriggered("ReportScope1", [this] { ScopeReport1Click(); });
}

void TFrmMainWickamNormal::SetViewWindows(IViewWindows* windows) {
    ViewWindows = windows;
    // The item's rule is "always on" once its window exists.
    Menu.item("UMLCharts1")->setEnabled(CommandAvailable("UMLCharts1"));
    UpdateMenuState();
}

void TFrmMainWickamNormal::UMLCharts1Click() {
    NoteLastAction("UMLCharts");
    if (!ViewWindows) return;
    const bool fileOpen = SourceViewer && SourceViewer->IsVisible();
    if (!fileOpen) {
        ViewWindows->ShowUmlChart({}, {});
        return;
    }
    const std::string project = ProjectOpen && ProjectWindow ? ProjectWindow->Manager.DprFile : "";
    ViewWindows->ShowUmlChart(text(symbolFileOf(SourceViewer->ActiveFileName().toStdString())),
                              text(project));
}

void TFrmMainWickamNormal::ReportUnits1Click() {
    NoteLastAction("Units");
    if (!ViewWindows || !ProjectWindow) return;
    ViewWindows->ShowUnitsReport(text(ProjectWindow->Manager.DprFile), Settings.ScanImpl);
}

void TFrmMainWickamNormal::ScopeReport1Click() {
    NoteLastAction("ScopeReport1");
    if (!ViewWindows) return;
    // Without a project the results are those of the file last checked.
    const QString file = CurrentFile_.isEmpty() ? text(PasPPrint1.FileName()) : CurrentFile_;
    ViewWindows->ShowScopeReport(file, PasPPrint1.ScopeResults.Strings());
}
