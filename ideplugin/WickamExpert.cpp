#include "ideplugin/WickamExpert.h"

#include <exception>
#include <optional>

#include "ideplugin/PluginTexts.h"
#include "platform/MessageClient.h"
#include "platform/WindowRegistry.h"

namespace {

constexpr unsigned kItemFlags = mfEnabled | mfVisible;

// Gives an interface back and forgets it.
void release(TIMenuItemIntf*& item) {
    if (!item) return;
    item->Release();
    item = nullptr;
}

}  // namespace

TWickamExpert::TWickamExpert(TIToolServices& ide, TIdeWindow ideWindow)
    : Ide(ide), Server(TServerProgram::FromSettings()), HandOver(ide, Server, ideWindow) {
    if (!Server.Start()) {
        Ide.MessageBox(kCannotFindInstallation, kCaption, mbOk | mbIconError);
        return;
    }
    AddMenu();
}

void TWickamExpert::AddMenu() {
    TIMainMenuIntf* menu = Ide.GetMainMenu();
    if (!menu) return;
    TIMenuItemIntf* gallery = menu->FindMenuItem("ToolsGalleryItem");
    TIMenuItemIntf* tools = gallery ? gallery->GetParent() : nullptr;
    if (tools) {
        MainItem = tools->InsertItem(gallery->GetIndex() + 1, "&Wickam", "WKItemMain", "", "", 0, 0,
                                     kItemFlags, nullptr);
    }
    if (MainItem) {
        // Each goes to the top: the submenu reads Setup, Nassi Chart, Format.
        FormatItem = MainItem->InsertItem(0, "&Format", "WKItemF", "", "Ctrl+Shift+F", 0, 0,
                                          kItemFlags, &FormatClick);
        NassiChartItem = MainItem->InsertItem(0, "&Nassi Chart", "WKItemN", "", "Ctrl+Shift+N", 0,
                                              0, kItemFlags, &NassiChartClick);
        SetupItem =
            MainItem->InsertItem(0, "&Setup", "WKItemS", "", "", 0, 0, kItemFlags, &SetupClick);
    }
    release(tools);
    release(gallery);
    menu->Release();
}

TWickamExpert::~TWickamExpert() {
    try {
        // A server that is still starting publishes its monitor in a moment.
        auto monitor = TWindowRegistry::findWindow(kMonitorWindowClass);
        if (!monitor && Server.StartedServerRuns())
            monitor = WaitForServerWindow(kMonitorWindowClass,
                                          [this] { return Server.StartedServerRuns(); });
        if (monitor) TMessageClient::sendMessage(*monitor, TMessageKind::Close, 0);
    } catch (const std::exception&) {
        // Without a runtime folder there is no server to close.
    }
    release(NassiChartItem);
    release(FormatItem);
    release(SetupItem);
    release(MainItem);
}

void TWickamExpert::TCommandItem::MenuClick(TIMenuItemIntf*) {
    // Nothing may leave the plug-in into the IDE's own code.
    try {
        Expert.HandOver.Run(Command);
    } catch (const std::exception& error) {
        Expert.Ide.MessageBox(error.what(), kCaption, mbOk | mbIconError);
    }
}
