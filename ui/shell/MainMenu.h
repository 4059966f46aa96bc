#pragma once
// The main window's menu tree and tool bar, built from one table. Every
// command starts disabled and without a handler; the main window enables and connects
// the commands that exist. No two items share a shortcut (Build all & Run has
// none: F9 belongs to Format, which comes first); the edit commands take the
// desktop's Ctrl+Z, Ctrl+X, Ctrl+C and Ctrl+V beside their own keys; View >
// Call Graph takes the project manager's Ctrl+Shift+G in the main window. Captions come from the
// main window's word list, by the items' object names.

#include <QHash>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

struct TMainMenu {
    QHash<QString, QAction*> Items;  // every item and submenu, by object name
    QHash<QString, QMenu*> Menus;    // every top-level menu and submenu
    QList<QMenu*> TopLevel;          // the menu bar's menus, in order

    QAction* item(const QString& name) const { return Items.value(name); }
    // Enables each submenu that holds an enabled item and disables the others;
    // the menu bar's menus stay enabled.
    void UpdateSubmenus() const;
};

// Builds the menu bar and the tool bar of `window`.
TMainMenu BuildMainMenu(QMainWindow* window);
