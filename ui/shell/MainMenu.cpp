#include "ui/shell/MainMenu.h"

#include <algorithm>
#include <iterator>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWindow>

#include "ui/kit/ToolBarLook.h"

namespace {

// One entry of the menu tree: its parent (empty for the menu bar), its object
// name, its shortcut, and whether it opens a submenu. A name "-" is a separator.
// A shortcut that a tool window gives its own command too is the item's only
// while the main window itself is active: Qt keeps the main window's keys
// alive in the tool windows it owns, where the two would block each other.
struct TMenuEntry {
    const char* Parent;
    const char* Name;
    const char* Shortcut;
    bool Submenu;
    bool MainWindowOnly = false;
};

constexpr TMenuEntry kEntries[] = {
    {"", "File1", "", true},
    {"File1", "Open1", "Ctrl+O", false},
    {"File1", "Reopen1", "", true},
    {"File1", "Save1", "Ctrl+S", false},
    {"File1", "SaveAs1", "", false},
    {"File1", "Close1", "Alt+F3", false},
    {"File1", "CloseAll1", "", false},
    {"File1", "-", "", false},
    {"File1", "Assistant1", "", false},
    {"File1", "ProjectsOverview1", "", false},
    {"File1", "BugsFeatures1", "", false},
    {"File1", "FunctionsOverview1", "", false},
    {"File1", "LookupValues1", "", false},
    {"File1", "-", "", false},
    {"File1", "Exit1", "Alt+X", false},
    {"", "Edit1", "", true},
    {"Edit1", "Undo1", "Alt+Backspace; Ctrl+Z", false},
    {"Edit1", "Cut1", "Shift+Del; Ctrl+X", false},
    {"Edit1", "Copy1", "Ctrl+Ins; Ctrl+C", false},
    {"Edit1", "Paste1", "Shift+Ins; Ctrl+V", false},
    {"Edit1", "PasteAs1", "", true},
    {"PasteAs1", "File2", "", false},
    {"PasteAs1", "Procedure1", "", false},
    {"PasteAs1", "Block1", "", false},
    {"Edit1", "Delete1", "Ctrl+Del", false},
    {"", "Search1", "", true},
    {"Search1", "Find1", "Ctrl+F", false},
    {"Search1", "FindAgain1", "Ctrl+L", false},
    {"Search1", "GotoLine1", "Ctrl+G", false},
    {"", "View1", "", true},
    {"View1", "ProjectManager1", "Ctrl+F12", false},
    {"View1", "ProjectSource1", "", false},
    {"View1", "SourceFiles1", "F12", false},
    {"View1", "NextSource1", "F6", false},
    {"View1", "-", "", false},
    {"View1", "Errors1", "", false},
    {"View1", "RunOutput1", "", false},
    {"View1", "CoverageResult1", "", false},
    {"View1", "Profile1", "", false},
    {"View1", "Structograms1", "", false},
    {"View1", "AnomalieResults1", "", false},
    {"View1", "DBAnalysisResult1", "", false},
    {"View1", "UMLCharts1", "", false},
    {"View1", "-", "", false},
    {"View1", "Identifiers1", "", false},
    {"View1", "CodePatterns1", "", false},
    {"View1", "ExcludedUnits1", "", false},
    // The project manager's Ctrl+Shift+G: the call graph comes with the key
    // also when the focus went back to the main window (its window closed).
    {"View1", "CallGraph1", "Ctrl+Shift+G", false, true},
    {"View1", "-", "", false},
    {"View1", "PreviousBranch1", "Ctrl+Q", false},
    {"View1", "NextBranch1", "Ctrl+A", false},
    {"", "Run1", "", true},
    {"Run1", "Format1", "F9", false},
    {"Run1", "LearnIdentifiers1", "", false},
    {"Run1", "ScanStrings1", "", false},
    {"Run1", "CheckAnomalies1", "", false},
    {"Run1", "AnalyzeDatabase1", "", false},
    {"Run1", "AddPostMortem1", "Ctrl+M", false},
    {"Run1", "RemovePostMortem1", "Ctrl+P", false},
    {"Run1", "-", "", false},
    {"Run1", "BuildAllRun1", "", false},
    {"Run1", "Instrument1", "Ctrl+I", false},
    {"Run1", "Compile1", "", false},
    {"Run1", "CompileProject1", "Ctrl+B", false},
    {"Run1", "RunParameters1", "", false},
    {"Run1", "Run2", "Ctrl+R", false},
    {"Run1", "ImportResults1", "", false},
    {"Run1", "DeInstrument1", "Ctrl+D", false},
    {"", "Options1", "", true},
    {"Options1", "Language1", "", true},
    {"Language1", "English1", "", false},
    {"Language1", "German1", "", false},
    {"Options1", "Setup1", "", false},
    {"Options1", "OrderWindows1", "", false},
    {"", "Reports1", "", true},
    {"Reports1", "ReportProject1", "", false},
    {"Reports1", "ReportProjectDetails1", "", false},
    {"Reports1", "ReportUnits1", "", false},
    {"Reports1", "ReportBugs1", "", false},
    {"Reports1", "ReportBugsDetails1", "", false},
    {"Reports1", "ReportProfiling1", "", false},
    {"Reports1", "ReportNassi1", "F11", false},
    {"Reports1", "ReportScope1", "", false},
    {"Reports1", "ReportTableUsage1", "", false},
    {"", "Help1", "", true},
    {"Help1", "Index1", "F1", false},
    {"Help1", "Index2", "", false},
    {"Help1", "About1", "", false},
    {"Help1", "Tutorials1", "", true},
    {"Tutorials1", "TutorialCallGraph1", "", false},
    {"Tutorials1", "TutorialProfiling1", "", false},
    {"Tutorials1", "TutorialPostMortem1", "", false},
    {"Tutorials1", "TutorialPatterns1", "", false},
    {"Help1", "StatusWindow1", "", false},
    {"Help1", "BugReport1", "", false},
    {"Help1", "Web1", "", true},
    {"Web1", "CheckUpdate1", "", false},
    {"Web1", "VersionHistory1", "", false},
    {"Web1", "ReportBug1", "", false},
};

// The tool bar's buttons: commands of the menu, with their icons (the icon
// theme's name and the standard icon where the desktop has none).
struct TToolButton {
    const char* Name;
    const char* ThemeIcon;
    QStyle::StandardPixmap Fallback;
};

constexpr TToolButton kToolButtons[] = {
    {"Assistant1", "tools-wizard", QStyle::SP_FileDialogDetailedView},
    {"Open1", "document-open", QStyle::SP_DialogOpenButton},
    {"Save1", "document-save", QStyle::SP_DialogSaveButton},
    {"Format1", "format-justify-left", QStyle::SP_FileDialogContentsView},
    {"CallGraph1", "view-list-tree", QStyle::SP_DirLinkIcon},
    {"BugsFeatures1", "tools-report-bug", QStyle::SP_MessageBoxWarning},
    {"BuildAllRun1", "media-playback-start", QStyle::SP_MediaPlay},
    {"Exit1", "application-exit", QStyle::SP_DialogCloseButton},
    {"Index1", "help-contents", QStyle::SP_DialogHelpButton},
};

}  // namespace

TMainMenu BuildMainMenu(QMainWindow* window) {
    TMainMenu menu;
    for (const TMenuEntry& entry : kEntries) {
        const QString parentName = entry.Parent;
        QMenu* parent = menu.Menus.value(parentName);
        if (QString(entry.Name) == "-") {
            parent->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (entry.Submenu) {
            QMenu* submenu = parentName.isEmpty() ? window->menuBar()->addMenu(QString())
                                                  : parent->addMenu(QString());
            submenu->setObjectName(entry.Name);
            menu.Menus.insert(entry.Name, submenu);
            if (parentName.isEmpty()) menu.TopLevel.append(submenu);
            action = submenu->menuAction();
        } else {
            action = parent->addAction(QString());
            action->setObjectName(entry.Name);
            // The menu's key first; the desktop's standard key beside it.
            action->setShortcuts(QKeySequence::listFromString(entry.Shortcut));
            // The menu keys act in every window of the program.
            action->setShortcutContext(Qt::ApplicationShortcut);
            if (entry.MainWindowOnly) {
                const QList<QKeySequence> keys = action->shortcuts();
                QObject::connect(
                    qApp, &QGuiApplication::focusWindowChanged, action, [action, window, keys] {
                        action->setShortcuts(
                            QApplication::activeWindow() == window ? keys : QList<QKeySequence>());
                    });
            }
        }
        action->setEnabled(entry.Submenu);
        menu.Items.insert(entry.Name, action);
    }
    QToolBar* toolBar = window->addToolBar(QString());
    toolBar->setObjectName("ToolBar1");
    toolBar->setMovable(false);
    ShowWholeToolBar(toolBar);
    for (const TToolButton& button : kToolButtons) {
        QAction* action = menu.item(button.Name);
        action->setIcon(ToolIcon(button.ThemeIcon, button.Fallback));
        toolBar->addAction(action);
    }
    return menu;
}

void TMainMenu::UpdateSubmenus() const {
    // Inner submenus first (they follow their parents in the table), so that a
    // submenu that only holds submenus sees their final state.
    for (auto menu = std::make_reverse_iterator(kEntries + std::size(kEntries));
         menu != std::make_reverse_iterator(kEntries); ++menu) {
        if (!menu->Submenu || QString(menu->Parent).isEmpty()) continue;
        QMenu* submenu = Menus.value(menu->Name);
        const QList<QAction*> actions = submenu->actions();
        submenu->menuAction()->setEnabled(std::any_of(
            actions.begin(), actions.end(),
            [](const QAction* action) { return !action->isSeparator() && action->isEnabled(); }));
    }
}
