// The menus of the windows beside the main window as a user drives them with
// the keyboard, on the offscreen platform: a right-click opens a window's
// context menu (the server monitor's tray menu is opened as the tray opens
// it), where in English and in German every item underlines a letter of its
// own, and pressing that letter carries out the item.

#include <functional>
#include <memory>

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsView>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "shell/core/Language.h"
#include "ui/runs/SourceWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/shell/tests/support/MainWindowFixture.h"
#include "ui/shell/tests/support/MenuCaptions.h"
#include "ui/shell/tests/support/ProfProjectFixture.h"
#include "ui/views/CallGraphWindow.h"
#include "ui/views/UmlChartScene.h"
#include "ui/views/UmlChartWindow.h"

namespace {

// A right-click at a point of a widget, as the window system delivers it: the
// press and release, then the request for a context menu.
void RightClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &request);
}

// One window with a menu: the window, made visible, and the user's way of
// opening the menu.
struct TMenuWindow {
    QWidget* Window = nullptr;
    std::function<void()> Open;
    // An item whose caption is a name of the user's (the chart's file), not
    // a command's, and the name it shows as it is.
    const QAction* NamedItem = nullptr;
    QString Name = {};
};

class WindowMenuKeysTest : public TMainWindowFixture {
  protected:
    WindowMenuKeysTest() {
        for (const char* name : kProfProjectFiles)
            QFile::copy(ProfProjectFile(name), path(name));
        for (const char* routine : {"A", "B"})
            graph.AddFunction(routine);
        graph.AddCall(path("Work.pas").toStdString(), "A", "B");
    }

    // Opens the menu of `window` and, while it is open, hands it to `act`;
    // the menu is closed afterwards, whatever happened. A menu that runs its
    // own event loop meets `act` there; one that stays open meets it here.
    void withOpenMenu(const TMenuWindow& window, const std::function<void(QMenu&)>& act) {
        bool met = false;
        std::function<void()> look;
        look = [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                QTimer::singleShot(10, look);
                return;
            }
            met = true;
            // The windows decide on their items' states as the menu opens;
            // every item is enabled after that.
            for (QAction* item : menu->actions())
                item->setEnabled(true);
            act(*menu);
            while (QWidget* open = QApplication::activePopupWidget())
                open->close();
        };
        QTimer::singleShot(0, look);
        window.Open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return met; }, 30000)) << "the menu opens";
    }

    TMenuWindow projectManager() {
        project->OpenProject(path("ProfProject.dpr").toStdString(), {"Work.pas", "Workers.pas"},
                             false);
        return {
            project, [this] {
                QWidget* rows = project->ListView1->viewport();
                RightClick(
                    rows,
                    project->ListView1->visualItemRect(project->ListView1->item(0, 0)).center());
            }};
    }
    TMenuWindow sourceViewer() {
        TFrmSource& source = AttachRunWindows(*main, *project);
        source.ShowFile(path("Work.pas").toStdString());
        return {&source, [&source] {
                    auto* editor = source.findChild<QsciScintilla*>();
                    RightClick(editor->viewport(), editor->viewport()->rect().center());
                }};
    }
    TMenuWindow callGraph() {
        calls = std::make_unique<TFrmCallGraph>(nullptr, graph);
        calls->Display("A");
        calls->PageControl1->setCurrentWidget(calls->TVCalled);
        return {calls.get(), [this] {
                    QTreeWidget* tree = calls->TVCalled;
                    RightClick(tree->viewport(),
                               tree->visualItemRect(tree->topLevelItem(0)).center());
                }};
    }
    TMenuWindow umlChart() {
        chart = std::make_unique<TFrmUMLGraph>(nullptr);
        // A file name with an "&", which is no key.
        TUmlClass& box =
            chart->Document.Model.CreateClass("TWork", path("Work & Co.pas").toStdString());
        chart->Document.Model.SetBounds(box, 40, 40, 160, 120);
        chart->Scene->rebuild();
        return {chart.get(),
                [this] {
                    QGraphicsView* view = chart->View;
                    RightClick(view->viewport(), view->mapFromScene(QPointF(120, 52)));
                },
                chart->FilenameItem, "Work & Co.pas"};
    }
    TMenuWindow serverMonitor() {
        monitor = std::make_unique<TFrmMonitorBrindlewick>();
        // The server starts with its monitor hidden: the first show is the start's.
        monitor->show();
        return {monitor.get(), [this] {
                    // Offscreen there is no tray: the tray's menu opens where the tray
                    // would open it.
                    auto* menu = monitor->findChild<QMenu*>();
                    ASSERT_NE(menu, nullptr);
                    menu->popup(monitor->mapToGlobal(QPoint(10, 10)));
                }};
    }

    TCallGraph graph;
    std::unique_ptr<TFrmCallGraph> calls;
    std::unique_ptr<TFrmUMLGraph> chart;
    std::unique_ptr<TFrmMonitorBrindlewick> monitor;
};

// In each language every item of a window's menu underlines a letter, no
// letter twice in one menu, and the letter pressed on the open menu carries
// out its item (each item enabled, its command held back: the item reports
// that it was carried out).
TEST_F(WindowMenuKeysTest, EveryItemUnderlinesALetterOfItsOwnThatReachesIt) {
    const std::pair<const char*, std::function<TMenuWindow()>> windows[] = {
        {"project manager", [this] { return projectManager(); }},
        {"source viewer", [this] { return sourceViewer(); }},
        {"call graph", [this] { return callGraph(); }},
        {"UML chart", [this] { return umlChart(); }},
        {"server monitor", [this] { return serverMonitor(); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const TMenuWindow window = make();
        window.Window->resize(640, 480);
        window.Window->show();
        window.Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Window, 30000));
        QPointer<QAction> carriedOut;
        for (QAction* item : window.Window->findChildren<QAction*>()) {
            QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
            QObject::connect(item, &QAction::triggered, item,
                             [&carriedOut, item] { carriedOut = item; });
        }
        for (const int language : {0, 1}) {
            LanguageSwitch().setLanguage(language);
            SCOPED_TRACE(language == 0 ? "English" : "German");
            QList<QAction*> items;
            withOpenMenu(window, [&items](QMenu& menu) { items = menu.actions(); });
            int checked = 0;
            QHash<QChar, QString> taken;
            for (QAction* item : items) {
                if (item->isSeparator()) continue;
                if (item == window.NamedItem) {
                    EXPECT_EQ(Shown(item->text()).toStdString(), window.Name.toStdString())
                        << "a name shows as it is";
                    continue;
                }
                const QChar letter = UnderlinedLetter(item->text());
                EXPECT_FALSE(letter.isNull()) << item->text().toStdString() << " underlines none";
                if (letter.isNull()) continue;
                EXPECT_FALSE(taken.contains(letter))
                    << "\"" << item->text().toStdString() << "\" and \""
                    << taken.value(letter).toStdString() << "\" both underline "
                    << QString(letter).toStdString();
                if (taken.contains(letter)) continue;
                taken.insert(letter, item->text());
                carriedOut = nullptr;
                withOpenMenu(window, [letter](QMenu& menu) {
                    QTest::keyClick(&menu, letter.toLower().toLatin1());
                });
                EXPECT_EQ(carriedOut.data(), item)
                    << Shown(item->text()).toStdString() << " (key "
                    << QString(letter).toStdString() << ") carried out "
                    << (carriedOut ? Shown(carriedOut->text()).toStdString() : "nothing");
                ++checked;
            }
            EXPECT_GE(checked, 2) << "a menu of commands";
        }
        LanguageSwitch().setLanguage(0);
        window.Window->hide();
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

}  // namespace
