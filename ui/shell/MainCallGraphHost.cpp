/*
 * Implements the main window's side of the call-graph host by forwarding each call to the main
 * window's members. The session and the source port are kept here and handed to the window
 * whenever ShowWindow makes or finds it.
 */
#include "ui/shell/MainCallGraphHost.h"

#include <QListWidget>

#include "ui/kit/ErrorList.h"
#include "ui/shell/MainWindow.h"

void TMainCallGraphHost::SetSourcePort(ICallGraphSourcePort* port) {
    SourcePort = port;
    // A window that already exists gets the new port at once; otherwise ShowWindow hands it over
    // later.
    if (TFrmCallGraph* window = FrmCallGraphIfExists()) window->SetSourcePort(port);
}

void TMainCallGraphHost::EnableParser(bool enabled) {
    // The session switches the commands off and on again in pairs.
    if (enabled)
        Main.EngineBusy.Leave();
    else
        Main.EngineBusy.Enter();
}

void TMainCallGraphHost::SaveActiveSourceFile() {
    if (Main.SourceViewer) Main.SourceViewer->SaveActiveFile();
}

std::string TMainCallGraphHost::ActiveSourceFile() const {
    // A hidden or absent viewer gives an empty name.
    if (!Main.SourceViewer || !Main.SourceViewer->IsVisible()) return {};
    return Main.SourceViewer->ActiveFileName().toStdString();
}

bool TMainCallGraphHost::ProjectOpen() const {
    return Main.ProjectOpen;
}

void TMainCallGraphHost::ClearErrorList() {
    FrmErrors()->clear();
    // After clearing, the printer's warnings go to the error list, and its charts are unset.
    Main.PasPPrint1.WarningListbox = &FrmErrors()->warningList();
    Main.PasPPrint1.Charts = nullptr;
}

void TMainCallGraphHost::ShowErrorListWhenFilled() {
    if (FrmErrors()->LBErrors->count() > 0) FrmErrors()->show();
}

void TMainCallGraphHost::ShowWindow(const std::vector<std::string>& classes) {
    TFrmCallGraph* window = FrmCallGraph(Graph);
    window->SetSession(Session);
    window->SetSourcePort(SourcePort);
    // The base part runs only after the window holds the current session and port.
    TCallGraphWindowHost::ShowWindow(classes);
    window->raise();
    window->activateWindow();
}
