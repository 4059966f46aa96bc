// The main window's menus as a user drives them with the keyboard, on the
// offscreen platform: Alt and a menu's underlined letter opens it, an item's
// underlined letter (a Reopen entry's number) carries out its command, in
// English and in German; and Escape closes the options dialog from its
// sample editor.

#include <functional>
#include <vector>

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtTest/QTest>

#include "shell/core/Language.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SetupDialog.h"
#include "ui/shell/tests/support/MainWindowFixture.h"
#include "ui/shell/tests/support/MenuCaptions.h"

namespace {

// One item of a menu and the letters that lead to it from the menu bar.
struct TMenuPath {
    QString Keys;  // the menu bar's letter, then one letter for each menu on the way
    QString Names;
    QAction* Item = nullptr;
};

void CollectPaths(QMenu* menu, const TMenuPath& above, std::vector<TMenuPath>& paths) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        TMenuPath path{above.Keys + UnderlinedLetter(action->text()),
                       above.Names + " > " + Shown(action->text()), action};
        if (action->menu())
            CollectPaths(action->menu(), path, paths);
        else
            paths.push_back(path);
    }
}

class MenuKeysTest : public TMainWindowFixture {
  protected:
    MenuKeysTest() {
        main->SetSourceViewer(&viewer);
        main->QWidget::show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get(), 30000));
    }

    // Alt and the first key on the main window, then each further key on the
    // menu that is open by then. The menu closes at the end, whatever happened.
    void Press(const QString& keys) {
        QTest::keyClick(main.get(), keys[0].toLower().toLatin1(), Qt::AltModifier);
        for (qsizetype at = 1; at < keys.size(); ++at) {
            QWidget* open = QApplication::activePopupWidget();
            if (!open) break;
            QTest::keyClick(open, keys[at].toLower().toLatin1());
        }
        while (QWidget* open = QApplication::activePopupWidget())
            open->close();
    }
};

// In each language every menu's items underline one letter each, no letter
// twice in one menu, the menu bar's letters stay clear of the Alt keys of the
// commands, and the letters typed after Alt carry out the item they underline
// (each item enabled here, its command held back: the menu bar reports what
// it carried out).
TEST_F(MenuKeysTest, EveryUnderlinedLetterIsUniqueInItsMenuAndReachesItsItem) {
    for (QAction* item : main->Menu.Items)
        item->blockSignals(true);
    // The menus decide on their items' states as they open; every item is
    // enabled after that.
    for (QMenu* menu : main->Menu.Menus)
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
            for (QAction* action : menu->actions())
                action->setEnabled(true);
        });
    QSet<QChar> altKeys;
    for (QAction* item : main->Menu.Items)
        for (const QKeySequence& key : item->shortcuts())
            if (key.count() == 1 && key[0].keyboardModifiers() == Qt::AltModifier &&
                key[0].key() >= Qt::Key_A && key[0].key() <= Qt::Key_Z)
                altKeys.insert(QChar('A' + (key[0].key() - Qt::Key_A)));
    ASSERT_TRUE(altKeys.contains('X')) << "Exit's Alt+X";

    for (const int language : {0, 1}) {
        LanguageSwitch().setLanguage(language);
        SCOPED_TRACE(language == 0 ? "English" : "German");
        std::vector<TMenuPath> paths;
        QList<QMenu*> menus{nullptr};  // nullptr: the menu bar
        menus += main->Menu.Menus.values();
        for (QMenu* menu : menus) {
            const QList<QAction*> items = menu ? menu->actions() : main->menuBar()->actions();
            QHash<QChar, QString> taken;
            for (const QAction* item : items) {
                if (item->isSeparator() || (menu && menu->objectName() == "Reopen1")) continue;
                const QChar letter = UnderlinedLetter(item->text());
                EXPECT_FALSE(letter.isNull()) << item->text().toStdString() << " underlines none";
                EXPECT_FALSE(taken.contains(letter))
                    << "\"" << item->text().toStdString() << "\" and \""
                    << taken.value(letter).toStdString() << "\" both underline "
                    << QString(letter).toStdString();
                if (!menu) {
                    EXPECT_FALSE(altKeys.contains(letter))
                        << item->text().toStdString() << ": Alt+" << QString(letter).toStdString()
                        << " is a command's key";
                }
                taken.insert(letter, item->text());
            }
        }
        for (QMenu* menu : main->Menu.TopLevel)
            CollectPaths(menu,
                         {QString(UnderlinedLetter(menu->title())), Shown(menu->title()), nullptr},
                         paths);
        ASSERT_GE(paths.size(), 80u) << "every item of every menu";
        for (const TMenuPath& item : paths) {
            QPointer<QAction> carriedOut;
            const auto watching =
                QObject::connect(main->menuBar(), &QMenuBar::triggered,
                                 [&carriedOut](QAction* action) { carriedOut = action; });
            Press(item.Keys);
            QObject::disconnect(watching);
            EXPECT_EQ(carriedOut.data(), item.Item)
                << item.Names.toStdString() << " (keys Alt+" << item.Keys.toStdString()
                << ") carried out "
                << (carriedOut ? Shown(carriedOut->text()).toStdString() : "nothing");
        }
    }
}

// The Reopen entries' numbers are their keys: Alt+F, the Reopen letter and an
// entry's number open that entry (a project among "0" to "4", a file from
// "5" on), which then comes first in its group.
TEST_F(MenuKeysTest, TheReopenNumbersOpenTheirEntries) {
    const QString older = write("Older.dpr", "program Older;\nbegin\nend.\n");
    const QString newer = write("Newer.dpr", "program Newer;\nbegin\nend.\n");
    const QString first = write("First & Co.pas", "unit First;\ninterface\nimplementation\nend.\n");
    const QString second = write("second.pas", "unit second;\ninterface\nimplementation\nend.\n");
    for (const QString& file : {older, newer, first, second})
        main->LoadSourceFile(file.toStdString());
    const struct {
        int language;
        char number;
        QString opened;
    } cases[] = {
        {0, '1', older},  // "0 Newer.dpr", "1 Older.dpr", "5 second.pas", "6 First & Co.pas"
        {0, '6', first},  // "0 Older.dpr", "1 Newer.dpr", "5 second.pas", "6 First & Co.pas"
        {1, '1', newer},  // "0 Older.dpr", "1 Newer.dpr", "5 First & Co.pas", "6 second.pas"
        {1, '6', second},
    };
    for (const auto& step : cases) {
        LanguageSwitch().setLanguage(step.language);
        SCOPED_TRACE(std::string("key ") + step.number + " in " +
                     (step.language == 0 ? "English" : "German"));
        QStringList shown;
        for (QAction* entry : main->Menu.Menus.value("Reopen1")->actions())
            if (!entry->isSeparator()) shown << Shown(entry->text());
        EXPECT_TRUE(shown.contains(QString(step.number) + " " + step.opened))
            << shown.join(" | ").toStdString();
        const QString file = UnderlinedLetter(main->Menu.item("File1")->text());
        const QString reopen = UnderlinedLetter(main->Menu.item("Reopen1")->text());
        Press(file + reopen + step.number);
        const bool project = step.opened.endsWith(".dpr");
        EXPECT_EQ(project ? main->CurrentFile() : viewer.Active, step.opened);
        const auto& group = project ? main->RecentFiles().Projects() : main->RecentFiles().Files();
        ASSERT_FALSE(group.empty());
        EXPECT_EQ(QString::fromStdString(group.front()), step.opened);
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// Escape closes the options dialog wherever its focus is: in the sample
// editor, which keeps other keys to itself, as in a drop-down list.
TEST_F(MenuKeysTest, EscapeClosesTheOptionsDialogFromTheSampleEditor) {
    TSetupEditor setup(main.get(), main->Settings);
    main->SetOptionsEditor(&setup);
    const std::function<QWidget*(TFSetup&)> controls[] = {
        [](TFSetup& dialog) -> QWidget* { return dialog.mwCustomEdit1; },
        [](TFSetup& dialog) -> QWidget* {
            for (QComboBox* box : dialog.findChildren<QComboBox*>())
                if (box->isVisible()) return box;
            return nullptr;
        },
    };
    for (const auto& control : controls) {
        bool escaped = false;
        QString focused;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFSetup*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "the options dialog is open";
            dialog->activateWindow();
            QWidget* target = control(*dialog);
            if (target && QTest::qWaitForWindowActive(dialog)) {
                target->setFocus();
                focused = target->metaObject()->className();
                QTest::keyClick(target, Qt::Key_Escape);
                escaped = !dialog->isVisible();
            }
            if (dialog->isVisible()) dialog->reject();
        });
        main->Menu.item("Setup1")->trigger();
        EXPECT_TRUE(escaped) << "Escape in " << focused.toStdString();
    }
}

}  // namespace
