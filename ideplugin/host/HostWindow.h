#pragma once
// idehost's interactive mode for a person: a small IDE window with the host's
// menu (the plug-in's submenu appears after Tools > Repository...), an editor
// pane holding the current file, real message boxes and the plug-in's cursor.
// A thin adapter: the host (TIdeHost) decides, this window shows.

#include <QMainWindow>

#include "ideplugin/host/HostIde.h"
#include "ideplugin/host/PluginLibrary.h"

class QPlainTextEdit;

class THostWindow : public QMainWindow, public IHostUi {
    Q_OBJECT
  public:
    THostWindow();
    ~THostWindow() override;

    TIdeHost& Host() { return Host_; }
    TPluginLibrary& Plugin() { return Plugin_; }
    // Loads a plug-in library and says in the status line how it went.
    void LoadPlugin(const QString& path);
    void OpenFile(const QString& path);

    // IHostUi
    TIdeAnswer MessageBox(const QString& text, const QString& caption, unsigned flags) override;
    void MenuChanged() override;
    void EditorReloaded() override;
    void ShowCursor(const THostCursor* cursor) override;
    TIdeWindow ForegroundWindow() override;
    void SetForegroundWindow(TIdeWindow window) override;
    void IdeCommand(const QString& itemName) override;

  private:
    void FillMenu(QWidget* menu, const THostMenuItem& item);
    void ShowCurrentFile();

    // The host first: the plug-in's experts call into it while they go.
    TIdeHost Host_{*this};
    TPluginLibrary Plugin_{Host_};
    QPlainTextEdit* Editor;
    bool CursorShown = false;
};
