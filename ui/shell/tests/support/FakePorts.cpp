/*
 * Fakes that record what the shell asks of its ports, for tests to inspect. The source viewer
 * keeps a list of open tabs plus the active one, and runs optional hooks on show and save. The
 * result windows record each import folder and return a set answer. The chart window empties its
 * sink on each renewal.
 */
#include "ui/shell/tests/support/FakePorts.h"

std::vector<std::string> TFakeSourceViewer::OpenFileNames() const {
    std::vector<std::string> files;
    for (const QString& tab : Tabs)
        files.push_back(tab.toStdString());
    return files;
}

void TFakeSourceViewer::ShowFile(const QString& path) {
    if (!Tabs.contains(path)) Tabs << path;
    Active = path;
    if (OnShowFile) OnShowFile();
}

bool TFakeSourceViewer::CloseAll() {
    ++CloseAllCount;
    // When CancelCloseAll is set, the call is still counted but the tabs stay open.
    if (CancelCloseAll) return false;
    Tabs.clear();
    Active.clear();
    return true;
}

void TFakeSourceViewer::CloseActive() {
    Tabs.removeAll(Active);
    // After a close, the last remaining tab becomes active, or none if the list is empty.
    Active = Tabs.isEmpty() ? QString() : Tabs.last();
}

void TFakeSourceViewer::SaveActiveFile() {
    if (OnSaveActiveFile) OnSaveActiveFile();
}

bool TFakeSourceViewer::SaveAs(const QString& path) {
    SavedAs << path;
    return true;
}

void TFakeSourceViewer::NewFileWithText(const QString& text) {
    NewTexts << text;
    // Names count from 1: the first new text shows as "Untitled1.pas", the second as
    // "Untitled2.pas".
    ShowFile("Untitled" + QString::number(NewTexts.size()) + ".pas");
}

bool TFakeResultWindows::ImportResults(const QString& folder) {
    ImportedFrom << folder;
    if (OnImport) OnImport(folder);
    return Answer;
}

IChartSink& TFakeStructureChartWindow::Renew() {
    ++Renewed;
    Sink.Charts.clear();
    return Sink;
}

TChartBlockId TFakeStructureChartWindow::TSink::AddChart(const std::string& name) {
    Charts.push_back(name);
    // Ids are positions counting from 1, and they restart after Renew.
    return static_cast<TChartBlockId>(Charts.size());
}
