/*
 * Implements the IDE's tool services and main-menu interface over a menu tree held in memory,
 * writing each call the plug-in makes as one transcript line. TIdeHost owns the bar item, and
 * every THostMenuItem owns its children through unique_ptr while holding a plain pointer to its
 * parent and a reference to the host. The host hands itself out as the main menu. The editor text,
 * the save and reload outcomes, the cursor and the dialogs go through IHostUi and the host's own
 * fields.
 */
#include "ideplugin/host/HostIde.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace {

QString itemName(const TIMenuItemIntf* item) {
    // The cast holds because every item this host hands out is a THostMenuItem.
    return item ? "item " + Quoted(static_cast<const THostMenuItem*>(item)->Name()) : "none";
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QString boolText(bool value) {
    return value ? "true" : "false";
}

}  // namespace

QString Quoted(const QString& text) {
    QString escaped = text;
    escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n").replace('\r', "\\r");
    return '"' + escaped + '"';
}

THostMenuItem::THostMenuItem(TIdeHost& host, THostMenuItem* parent, QString caption, QString name,
                             QString shortCut, bool insertedByPlugin, TIMenuClickHandler* onClick)
    : Host(host),
      Parent(parent),
      Caption_(std::move(caption)),
      Name_(std::move(name)),
      ShortCut_(std::move(shortCut)),
      InsertedByPlugin(insertedByPlugin),
      OnClick(onClick) {}

void THostMenuItem::Release() {
    Host.Record("Release() on " + itemName(this), {});
    // The IDE's own items stay; an inserted item leaves the menu.
    if (!InsertedByPlugin || !Parent) return;
    // Kept in a local because erasing below destroys this item, after which its members must not
    // be read.
    TIdeHost& host = Host;
    auto& siblings = Parent->Children_;
    siblings.erase(siblings.begin() + Parent->IndexOf(this));  // deletes this item
    host.Ui().MenuChanged();
}

int THostMenuItem::IndexOf(const THostMenuItem* child) const {
    const auto found = std::find_if(Children_.begin(), Children_.end(),
                                    [child](const auto& item) { return item.get() == child; });
    // When `child` is not among the children, the result equals the child count.
    return static_cast<int>(found - Children_.begin());
}

int THostMenuItem::GetIndex() {
    const int index = Parent ? Parent->IndexOf(this) : 0;
    Host.Record("GetIndex() on " + itemName(this), QString::number(index));
    return index;
}

TIMenuItemIntf* THostMenuItem::GetParent() {
    Host.Record("GetParent() on " + itemName(this), itemName(Parent));
    return Parent;
}

TIMenuItemIntf* THostMenuItem::InsertItem(int index, const std::string& caption,
                                          const std::string& name, const std::string& hint,
                                          const std::string& shortCut, int context, int groupIndex,
                                          unsigned flags, TIMenuClickHandler* onClick) {
    // The position is clamped into 0..count: with 4 children, -3 gives 0 and 99 gives 4, which
    // appends. The transcript still records the index as passed.
    const int at = std::clamp(index, 0, static_cast<int>(Children_.size()));
    auto item = std::make_unique<THostMenuItem>(Host, this, fromStd(caption), fromStd(name),
                                                fromStd(shortCut), true, onClick);
    // Of the flags, only "enabled" is kept on the item; the rest appear only in the transcript.
    item->Enabled_ = (flags & mfEnabled) != 0;
    THostMenuItem* inserted = item.get();
    Children_.insert(Children_.begin() + at, std::move(item));
    const QStringList arguments{
        QString::number(index),      Quoted(fromStd(caption)),  Quoted(fromStd(name)),
        Quoted(fromStd(hint)),       Quoted(fromStd(shortCut)), QString::number(context),
        QString::number(groupIndex), QString::number(flags),    onClick ? "handler" : "none"};
    Host.Record("InsertItem(" + arguments.join(", ") + ") on " + itemName(this),
                itemName(inserted));
    Host.Ui().MenuChanged();
    return inserted;
}

THostMenuItem* THostMenuItem::Find(const QString& name) {
    // The search is depth-first with the parent before its children, so of two items with the same
    // name the one met first wins.
    if (Name_ == name) return this;
    for (const auto& child : Children_)
        if (THostMenuItem* found = child->Find(name)) return found;
    return nullptr;
}

void THostMenuItem::Click() {
    // A handler takes precedence. An IDE item without a handler becomes a UI command by its name.
    // An inserted item without one, such as a submenu, does nothing.
    if (OnClick)
        OnClick->MenuClick(this);
    else if (!InsertedByPlugin)
        Host.Ui().IdeCommand(Name_);
}

THostMenuItem& THostMenuItem::AddIdeItem(const QString& caption, const QString& name,
                                         const QString& shortCut) {
    // The host's own items are appended without a transcript line.
    Children_.push_back(
        std::make_unique<THostMenuItem>(Host, this, caption, name, shortCut, false, nullptr));
    return *Children_.back();
}

TIdeHost::TIdeHost(IHostUi& ui)
    : Ui_(ui),
      Bar(std::make_unique<THostMenuItem>(*this, nullptr, "", "MainMenu", "", false, nullptr)) {
    THostMenuItem& file = Bar->AddIdeItem("&File", "FileMenu");
    file.AddIdeItem("&Open...", "FileOpenItem", "Ctrl+O");
    file.AddIdeItem("&Save", "FileSaveItem", "Ctrl+S");
    file.AddIdeItem("&Load Plug-in...", "PluginLoadItem");
    file.AddIdeItem("&Unload Plug-in", "PluginUnloadItem");
    file.AddIdeItem("E&xit", "FileExitItem");
    THostMenuItem& tools = Bar->AddIdeItem("&Tools", "ToolsMenu");
    tools.AddIdeItem("&Environment Options...", "ToolsOptionsItem");
    tools.AddIdeItem("&Repository...", "ToolsGalleryItem");
    tools.AddIdeItem("&Configure Tools...", "ToolsToolsItem");
    THostMenuItem& help = Bar->AddIdeItem("&Help", "HelpMenu");
    help.AddIdeItem("&About idehost", "HelpAboutItem");
}

void TIdeHost::NoteEvent(const QString& event) {
    Record("> " + event, {});
}

void TIdeHost::Record(const QString& call, const QString& result) {
    // With an empty result only the call is written, e.g. "Release() on main menu"; otherwise you
    // get, e.g., "GetIndex() on item \"ToolsGalleryItem\" -> 1".
    const QString line = result.isEmpty() ? call : call + " -> " + result;
    Transcript_.push_back(line);
    if (OnTranscriptLine) OnTranscriptLine(line);
}

bool TIdeHost::OpenFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    CurrentFile_ = path;
    const QByteArray bytes = file.readAll();
    // A byte-order mark stays part of the text, so that saving keeps it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // An invalid UTF-8 sequence makes the whole text read as Latin-1 instead, and EditorBytes
    // encodes it back the same way, so a save writes the bytes that were read.
    EditorText_ = utf8(bytes);
    EditorIsLatin1 = utf8.hasError();
    if (EditorIsLatin1) EditorText_ = QString::fromLatin1(bytes);
    return true;
}

QByteArray TIdeHost::EditorBytes() const {
    return EditorIsLatin1 ? EditorText_.toLatin1() : EditorText_.toUtf8();
}

bool TIdeHost::Click(const QString& name) {
    THostMenuItem* item = Bar->Find(name);
    if (!item || !item->Enabled()) return false;
    item->Click();
    return true;
}

std::string TIdeHost::GetCurrentFile() {
    Record("GetCurrentFile()", Quoted(CurrentFile_));
    return CurrentFile_.toStdString();
}

bool TIdeHost::SaveFile(const std::string& fileName) {
    // SaveFails fails only the next save and is cleared by it. Only the current file can be saved.
    bool saved = !SaveFails && fromStd(fileName) == CurrentFile_;
    SaveFails = false;
    if (saved) {
        QSaveFile file(CurrentFile_);
        // QSaveFile writes aside and replaces the file on commit, so a failed write leaves the old
        // file in place.
        saved = file.open(QIODevice::WriteOnly) && file.write(EditorBytes()) >= 0 && file.commit();
    }
    Record("SaveFile(" + Quoted(fromStd(fileName)) + ")", boolText(saved));
    return saved;
}

bool TIdeHost::ReloadFile(const std::string& fileName) {
    // A reload goes through OpenFile, so the encoding is detected again. A name other than the
    // current file is refused.
    const bool reloaded = fromStd(fileName) == CurrentFile_ && OpenFile(CurrentFile_);
    Record("ReloadFile(" + Quoted(fromStd(fileName)) + ")",
           boolText(reloaded) +
               (reloaded ? QString(" (%1 characters)").arg(EditorText_.size()) : QString()));
    // The UI is told only after a successful reload, e.g. one recorded as "ReloadFile(\"a.pas\")
    // -> true (120 characters)".
    if (reloaded) Ui_.EditorReloaded();
    return reloaded;
}

TIdeWindow TIdeHost::GetParentHandle() {
    Record("GetParentHandle()", QString::number(kMainWindow));
    return kMainWindow;
}

TIMainMenuIntf* TIdeHost::GetMainMenu() {
    Record("GetMainMenu()", "main menu");
    // The host is its own main-menu interface, so its Release only records the call.
    return this;
}

TIdeWindow TIdeHost::GetForegroundWindow() {
    const TIdeWindow window = Ui_.ForegroundWindow();
    Record("GetForegroundWindow()", QString::number(window));
    return window;
}

void TIdeHost::SetForegroundWindow(TIdeWindow window) {
    Record("SetForegroundWindow(" + QString::number(window) + ")", {});
    Ui_.SetForegroundWindow(window);
}

TIdeAnswer TIdeHost::MessageBox(const std::string& text, const std::string& caption,
                                unsigned flags) {
    // The line is recorded after the dialog closes, so that it carries the button the user chose.
    const TIdeAnswer answer = Ui_.MessageBox(fromStd(text), fromStd(caption), flags);
    Record("MessageBox(" + Quoted(fromStd(text)) + ", " + Quoted(fromStd(caption)) + ", " +
               QString::number(flags) + ")",
           QString::number(static_cast<int>(answer)));
    return answer;
}

void TIdeHost::RegisterCursor(int index, const TIdeCursorImage& image) {
    Record(QString("RegisterCursor(%1, %2x%3)").arg(index).arg(image.width).arg(image.height), {});
    // Index 0 and an image without rows are refused but still recorded. Each row is read as
    // exactly `width` characters, so rows need no terminator, and registering an index again
    // replaces its image.
    if (index == 0 || !image.rows) return;
    THostCursor cursor{image.hotX, image.hotY, {}};
    for (int row = 0; row < image.height; ++row)
        cursor.rows.push_back(QString::fromLatin1(image.rows[row], image.width));
    Cursors[index] = std::move(cursor);
}

void TIdeHost::SetScreenCursor(int index) {
    Record(QString("SetScreenCursor(%1)").arg(index), {});
    const auto found = Cursors.find(index);
    // An unknown index, 0 included, passes nullptr, which leaves the UI showing the normal cursor.
    Ui_.ShowCursor(found == Cursors.end() ? nullptr : &found->second);
}

TIMenuItemIntf* TIdeHost::FindMenuItem(const std::string& name) {
    THostMenuItem* item = Bar->Find(fromStd(name));
    Record("FindMenuItem(" + Quoted(fromStd(name)) + ")", itemName(item));
    return item;
}

void TIdeHost::Release() {
    Record("Release() on main menu", {});
}
