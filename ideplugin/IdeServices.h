#pragma once
// The IDE-services interface between an IDE and its experts (add-ins), as the
// wickam plug-in needs it: plain C++, no Qt types, so that any IDE can offer it.
//
// The IDE loads an expert library, calls its entry point `INITEXPERT0017` with
// its tool services, and receives the expert through the register procedure.
// The IDE owns every registered expert and deletes it when it unloads the
// library; an expert undoes what it added in its destructor. Everything runs
// on the IDE's main thread.
//
// Interfaces handed out by the IDE (main menu, menu items) stay valid until
// their Release(); the IDE keeps its own items alive after a release, and an
// item that an expert inserted disappears from the menu when it is released.

#include <cstdint>
#include <string>

// A window of the IDE (an id of the IDE's own choice; 0 is no window).
using TIdeWindow = std::int64_t;

// What an expert is and does; the IDE asks these ten operations in this order.
enum class TExpertStyle { Standard = 0, Form = 1, Project = 2, AddIn = 3 };
// The expert's state: a set; bit 0 is "enabled", bit 1 "checked".
enum TExpertStateBits : unsigned { esEnabled = 1u << 0, esChecked = 1u << 1 };

class TIExpert {
  public:
    virtual ~TIExpert() = default;
    virtual std::string GetName() = 0;
    virtual std::string GetAuthor() = 0;
    virtual std::string GetComment() = 0;
    virtual std::string GetPage() = 0;
    // A glyph handle; 0 for none.
    virtual std::int64_t GetGlyph() = 0;
    virtual TExpertStyle GetStyle() = 0;
    virtual unsigned GetState() = 0;
    virtual std::string GetIDString() = 0;
    virtual std::string GetMenuText() = 0;
    virtual void Execute() = 0;
};

class TIMenuItemIntf;

// Called by the IDE when the user chooses a menu item that an expert inserted.
class TIMenuClickHandler {
  public:
    virtual ~TIMenuClickHandler() = default;
    virtual void MenuClick(TIMenuItemIntf* sender) = 0;
};

// Flags of an inserted menu item (a set).
enum TIMenuFlagBits : unsigned { mfEnabled = 1u << 0, mfVisible = 1u << 1, mfChecked = 1u << 2 };

// One item of the IDE's main menu (a submenu is an item with children).
class TIMenuItemIntf {
  public:
    // Gives the interface back. For an item an expert inserted, the item leaves
    // the menu with it; the IDE's own items stay. The pointer is invalid after.
    virtual void Release() = 0;
    // The item's position in its parent's list.
    virtual int GetIndex() = 0;
    // The item that holds this one, or nullptr for a top-level menu of the bar;
    // the caller releases it.
    virtual TIMenuItemIntf* GetParent() = 0;
    // Inserts a child item at `index` (children at and after it move down) and
    // returns its interface. `shortCut` is a key sequence in portable text
    // form ("Ctrl+Shift+F"), empty for none; `onClick` may be nullptr (a
    // submenu) and must outlive the item.
    virtual TIMenuItemIntf* InsertItem(int index, const std::string& caption,
                                       const std::string& name, const std::string& hint,
                                       const std::string& shortCut, int context, int groupIndex,
                                       unsigned flags, TIMenuClickHandler* onClick) = 0;

  protected:
    ~TIMenuItemIntf() = default;
};

class TIMainMenuIntf {
  public:
    // The item named `name` anywhere in the menu, or nullptr; the caller releases it.
    virtual TIMenuItemIntf* FindMenuItem(const std::string& name) = 0;
    virtual void Release() = 0;

  protected:
    ~TIMainMenuIntf() = default;
};

// Message-box flags (a set): buttons, then the icon.
enum TIdeMessageBits : unsigned {
    mbOk = 1u << 0,
    mbYesNo = 1u << 1,
    mbIconError = 1u << 4,
    mbIconInformation = 1u << 5,
};
// The button a message box was closed with.
enum class TIdeAnswer { Ok = 1, Yes = 6, No = 7 };

// A cursor image: `rows` holds `height` strings of `width` characters each:
// 'X' black, '.' white, anything else transparent.
struct TIdeCursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    const char* const* rows = nullptr;
};

// The services the IDE offers its experts.
class TIToolServices {
  public:
    // The full name of the file in the active editor, or empty.
    virtual std::string GetCurrentFile() = 0;
    // Saves `fileName` from its editor to disk; false when it could not.
    virtual bool SaveFile(const std::string& fileName) = 0;
    // Reads `fileName` back into its editor after somebody rewrote it on disk.
    virtual bool ReloadFile(const std::string& fileName) = 0;
    // The IDE's main window.
    virtual TIdeWindow GetParentHandle() = 0;
    // The IDE's main menu, or nullptr; the caller releases it.
    virtual TIMainMenuIntf* GetMainMenu() = 0;
    // The IDE window that has the focus now (0: none of the IDE's own).
    virtual TIdeWindow GetForegroundWindow() = 0;
    // Brings `window` (one the IDE reported) to the front and gives it the focus.
    virtual void SetForegroundWindow(TIdeWindow window) = 0;
    // Shows a modal message box over the IDE and answers how it was closed.
    virtual TIdeAnswer MessageBox(const std::string& text, const std::string& caption,
                                  unsigned flags) = 0;
    // Registers `image` as the screen cursor `index` (index 0 is the normal
    // cursor and cannot be replaced).
    virtual void RegisterCursor(int index, const TIdeCursorImage& image) = 0;
    // Shows the registered cursor `index` over the IDE (0: the normal cursor).
    virtual void SetScreenCursor(int index) = 0;

  protected:
    ~TIToolServices() = default;
};

// What the entry point receives and hands back.
using TExpertRegisterProc = void (*)(TIExpert* expert);
using TExpertTerminateProc = void (*)();

// The entry point every expert library exports, by this name with C linkage:
// answers false when it registers nothing.
extern "C" {
typedef bool TExpertInitProc(TIToolServices* toolServices, TExpertRegisterProc registerProc,
                             TExpertTerminateProc* terminate);
}
inline constexpr const char* kExpertEntryPoint = "INITEXPERT0017";
