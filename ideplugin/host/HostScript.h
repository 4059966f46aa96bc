#pragma once
// idehost's scripted mode: one command per line, carried out in order.
//
//   load <library>      load a plug-in library (unloading the one before)
//   file <path>         open a file in the editor; it becomes the current file
//   fail-next-save      the next save fails
//   click <item name>   choose a menu item by its name ("WKItemF")
//   dump <path>         write the editor's text to <path> (to compare it)
//   unload              unload the plug-in
//
// Blank lines and lines that begin with "#" are skipped. Each command is
// written to the transcript first ("> click WKItemF"); a command that fails
// adds a line "! " and the reason.

#include <QString>

#include "ideplugin/host/HostIde.h"
#include "ideplugin/host/PluginLibrary.h"

// A host without a person: message boxes are answered OK at once, the focus
// and the cursor are only remembered.
class TScriptedUi : public IHostUi {
  public:
    TIdeAnswer MessageBox(const QString&, const QString&, unsigned flags) override {
        return flags & mbYesNo ? TIdeAnswer::Yes : TIdeAnswer::Ok;
    }
    void MenuChanged() override {}
    void EditorReloaded() override {}
    void ShowCursor(const THostCursor*) override {}
    TIdeWindow ForegroundWindow() override { return Foreground; }
    void SetForegroundWindow(TIdeWindow window) override { Foreground = window; }
    void IdeCommand(const QString&) override {}

  private:
    TIdeWindow Foreground = TIdeHost::kEditorWindow;
};

class THostScript {
  public:
    THostScript(TIdeHost& host, TPluginLibrary& plugin) : Host(host), Plugin(plugin) {}
    // Carries out one line; false when it failed.
    bool Execute(const QString& line);

  private:
    bool Fail(const QString& reason);

    TIdeHost& Host;
    TPluginLibrary& Plugin;
};
