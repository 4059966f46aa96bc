#pragma once
// The IDE that idehost plays for a plug-in, without widgets: the tool services
// and the main menu that the plug-in reaches, an editor holding the current
// file, the IDE's foreground window and cursors. Every call that the plug-in
// makes into it is written to the transcript with its arguments and result, in
// order ("GetCurrentFile() -> \"/w/a.pas\""); host events are lines that begin
// with "> ". What a person sees (message boxes, the menu bar, the editor pane,
// the cursor, which window has the focus) goes through IHostUi, so the same
// host serves scripted tests and interactive use.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "ideplugin/IdeServices.h"

// A cursor image that the plug-in registered, copied out of the library
// (which may be unloaded while the host lives on).
struct THostCursor {
    int hotX = 0;
    int hotY = 0;
    std::vector<QString> rows;  // 'X' black, '.' white, else transparent
};

// The visible side of the host.
class IHostUi {
  public:
    virtual ~IHostUi() = default;
    virtual TIdeAnswer MessageBox(const QString& text, const QString& caption, unsigned flags) = 0;
    // The menu tree changed (an item was inserted or removed).
    virtual void MenuChanged() = 0;
    // The editor's text was read from disk again.
    virtual void EditorReloaded() = 0;
    // Shows `image` as the cursor, or the normal cursor for nullptr.
    virtual void ShowCursor(const THostCursor* cursor) = 0;
    virtual TIdeWindow ForegroundWindow() = 0;
    virtual void SetForegroundWindow(TIdeWindow window) = 0;
    // One of the IDE's own menu items was chosen (open a file, load a plug-in, ...).
    virtual void IdeCommand(const QString& itemName) = 0;
};

class TIdeHost;

// One item of the host's menu tree. The root is the menu bar.
class THostMenuItem : public TIMenuItemIntf {
  public:
    THostMenuItem(TIdeHost& host, THostMenuItem* parent, QString caption, QString name,
                  QString shortCut, bool insertedByPlugin, TIMenuClickHandler* onClick);

    void Release() override;
    int GetIndex() override;
    TIMenuItemIntf* GetParent() override;
    TIMenuItemIntf* InsertItem(int index, const std::string& caption, const std::string& name,
                               const std::string& hint, const std::string& shortCut, int context,
                               int groupIndex, unsigned flags,
                               TIMenuClickHandler* onClick) override;

    const QString& Caption() const { return Caption_; }
    const QString& Name() const { return Name_; }
    const QString& ShortCut() const { return ShortCut_; }
    bool Enabled() const { return Enabled_; }
    const std::vector<std::unique_ptr<THostMenuItem>>& Children() const { return Children_; }
    // The item named `name` in this item's subtree (itself included), or nullptr.
    THostMenuItem* Find(const QString& name);
    // Chooses the item: the plug-in's handler, or the IDE's own command.
    void Click();
    // Adds one of the IDE's own items at the end.
    THostMenuItem& AddIdeItem(const QString& caption, const QString& name,
                              const QString& shortCut = {});

  private:
    int IndexOf(const THostMenuItem* child) const;

    TIdeHost& Host;
    THostMenuItem* Parent;
    QString Caption_, Name_, ShortCut_;
    bool InsertedByPlugin;
    bool Enabled_ = true;
    TIMenuClickHandler* OnClick;
    std::vector<std::unique_ptr<THostMenuItem>> Children_;
};

class TIdeHost : public TIToolServices, public TIMainMenuIntf {
  public:
    static constexpr TIdeWindow kMainWindow = 1;
    static constexpr TIdeWindow kEditorWindow = 2;

    explicit TIdeHost(IHostUi& ui);

    // Every transcript line goes here as it is written.
    std::function<void(const QString& line)> OnTranscriptLine;
    const std::vector<QString>& Transcript() const { return Transcript_; }
    // Writes a host event ("> " and `event`).
    void NoteEvent(const QString& event);
    void Record(const QString& call, const QString& result);

    // The editor: opening a file makes it current and reads its text, as
    // UTF-8 when its bytes are, else as Latin-1 (older sources); saving writes
    // the text back in the same encoding, so that a save of an unchanged text
    // gives back the file's bytes.
    bool OpenFile(const QString& path);
    const QString& CurrentFile() const { return CurrentFile_; }
    const QString& EditorText() const { return EditorText_; }
    // The editor's text in the encoding of its file.
    QByteArray EditorBytes() const;
    void SetEditorText(const QString& text) { EditorText_ = text; }
    // The next save fails (the disk is full, the file is locked, ...).
    void FailNextSave() { SaveFails = true; }

    THostMenuItem& MenuBar() { return *Bar; }
    // Chooses the menu item named `name`; false when there is none.
    bool Click(const QString& name);
    IHostUi& Ui() { return Ui_; }

    // TIToolServices
    std::string GetCurrentFile() override;
    bool SaveFile(const std::string& fileName) override;
    bool ReloadFile(const std::string& fileName) override;
    TIdeWindow GetParentHandle() override;
    TIMainMenuIntf* GetMainMenu() override;
    TIdeWindow GetForegroundWindow() override;
    void SetForegroundWindow(TIdeWindow window) override;
    TIdeAnswer MessageBox(const std::string& text, const std::string& caption,
                          unsigned flags) override;
    void RegisterCursor(int index, const TIdeCursorImage& image) override;
    void SetScreenCursor(int index) override;

    // TIMainMenuIntf
    TIMenuItemIntf* FindMenuItem(const std::string& name) override;
    void Release() override;

  private:
    IHostUi& Ui_;
    std::unique_ptr<THostMenuItem> Bar;
    std::vector<QString> Transcript_;
    QString CurrentFile_;
    QString EditorText_;
    bool EditorIsLatin1 = false;
    bool SaveFails = false;
    std::map<int, THostCursor> Cursors;
};

// `text` in double quotes, with backslashes, quotes and line breaks escaped.
QString Quoted(const QString& text);
