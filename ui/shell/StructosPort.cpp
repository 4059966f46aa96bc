/*
 * Routes chart requests to the structure-chart window. Calls that need the window create it
 * through FrmStructos(). Calls that must not create it use FrmStructosIfExists(). Age holds the
 * parse age of the charts in the window. Renew and FreeCharts set it to -1, so Shows stays false
 * until Remember runs. Source and Branches are kept here, so a window made after Renew receives
 * them too.
 */
#include "ui/shell/StructosPort.h"

#include "engine/Utilities.h"
#include "ui/views/StructosWindow.h"
#include "views/ChartBuilder.h"
#include "views/ChartRecording.h"

IChartSink& TStructosPort::Renew() {
    FrmStructos_Free();
    Age = -1;
    TFrmStructos* window = FrmStructos();
    // A freshly made window gets the remembered source view and branch info before any chart is
    // built.
    window->SetSourceView(Source);
    window->SetBranchInfo(Branches);
    return window->Builder();
}

bool TStructosPort::Shows(const QString& file, qint64 age) const {
    const TFrmStructos* window = FrmStructosIfExists();
    // The charts count as current only if the window exists, the file is non-empty and both the
    // file and the age match what Remember stored.
    return window && !file.isEmpty() && window->SourceFile == file.toStdString() && Age == age;
}

void TStructosPort::Remember(const QString& file, qint64 age) {
    TFrmStructos* window = FrmStructos();
    window->SourceFile = file.toStdString();
    // The window's SourceAge is the file's date at the moment of remembering.
    window->SourceAge = FileDate(window->SourceFile);
    Age = age;
}

void TStructosPort::ChartsBuilt() {
    if (TFrmStructos* window = FrmStructosIfExists()) window->ChartsReady();
}

void TStructosPort::ShowCharts(const QString& routine) {
    TFrmStructos* window = FrmStructos();
    // A minimized window is restored before it is raised and activated.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    if (!routine.isEmpty()) window->Select(routine);
}

QWidget* TStructosPort::ChartWindow() const {
    TFrmStructos* window = FrmStructosIfExists();
    // Yields nullptr both when there is no window and when it is hidden.
    return window && window->isVisible() ? window : nullptr;
}

QWidget* TStructosPort::MadeChartWindow() {
    return FrmStructos();
}

void TStructosPort::ShowReport() {
    FrmStructos()->tbQReport();
}

void TStructosPort::FreeCharts() {
    FrmStructos_Free();
    Age = -1;
}

// The page is laid out in a new window, as a parse for the window lays out
// its charts.
std::unique_ptr<TChartRecording> TStructosPort::NewRecording() {
    // The old window and its charts are discarded first, so the page starts from an empty window.
    Renew();
    return FrmStructos()->NewChartRecording();
}

std::string TStructosPort::WriteHtmlPage(const TChartRecording& recording,
                                         const std::vector<std::string>& parseErrors) {
    TFrmStructos* window = FrmStructos();
    // The width is set to 640 before the report is written; the height is kept.
    window->resize(640, window->height());
    return window->CreateHTMLReport(recording, parseErrors);
}

void TStructosPort::SetSourceView(ISourceLineView* source) {
    Source = source;
    // An existing window is updated now. Otherwise the value waits in Source for the next Renew.
    if (TFrmStructos* window = FrmStructosIfExists()) window->SetSourceView(source);
}

void TStructosPort::SetBranchInfo(const IBranchInfo* branches) {
    Branches = branches;
    if (TFrmStructos* window = FrmStructosIfExists()) window->SetBranchInfo(branches);
}
