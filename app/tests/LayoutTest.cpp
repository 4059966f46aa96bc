// Every window and dialog of the program, as a person sees it on a real X
// server (CTest runs this program under xvfb-run, once with a 1024x768 and
// once with a 1280x1024 screen, named by WK_XVFB_SCREEN): the program's
// windows are made as start-up makes them, a session is played the user's
// way (the profiling and call-graph tours on the shipped demo with the real
// fpc, a project of one's own whose unit lies far from it, a compile with
// errors), and then every window is opened through its menu command. Each is
// looked at in English, again after the switch to German while it is open,
// and opened anew in German; LayoutFindings says what a person would see
// cut, hidden or off the screen, LanguageFindings what stays in the other
// language, LayoutPlacement where the window stands. CTest runs it again under
// a window manager (WK_WINDOW_MANAGER), where the frames and title bars are
// real. A screenshot of each goes to
// "<build>/layout-shots/<screen>/".

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "app/tests/LanguageFindings.h"
#include "app/tests/LayoutFindings.h"
#include "app/tests/LayoutPlacement.h"
#include "engine/analyses/IdentifierDictionary.h"
#include "engine/scanner/PascalScanner.h"
#include "platform/AppPaths.h"
#include "shell/core/Language.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/Tours.h"
#include "ui/database/FilterManager.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProfileWindow.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/DictionaryWindows.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/shell/PatternEditor.h"
#include "ui/shell/ProjectDatabase.h"
#include "ui/shell/SetupDialog.h"
#include "ui/shell/TutorHost.h"
#include "ui/shell/TutorWindow.h"
#include "ui/shell/ViewWindowsAdapters.h"
#include "ui/shell/WizardDialog.h"
#include "ui/shell/WizardHost.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDemo = fs::path(WK_DEMO_SOURCE);

QString screenName() {
    return qEnvironmentVariable("WK_XVFB_SCREEN");
}

// The program's windows, made in start-up's order (database, main window,
// options editor, project manager, assistant and tours, the windows of runs
// and views, the database's windows).
struct TProgram {
    TProgram() {
        database = std::make_unique<TProjectDatabase>(AppPaths::dataDir(), false);
        main = std::make_unique<TFrmMainWickamNormal>();
        SetToolWindowOwner(main.get());
        TFrmMainWickamNormal* window = main.get();
        setup = std::make_unique<TSetupEditor>(window, window->Settings);
        window->SetOptionsEditor(setup.get());
        project = new TFrmProject(window, window->PasPPrint1, [window](const std::string& file) {
            window->LoadSourceFile(file);
        });
        project->CompileFile = [window](const std::string& file) {
            window->CompileFile(file, false);
        };
        window->Assistant = [this, window] {
            TMainWizardHost host(*window, *project);
            TFrmWizard wizard(window, host);
            host.Wizard = &wizard;
            wizard.exec();
        };
        window->AttachProjectManager(project);
        tourHost = std::make_shared<TMainTutorHost>(*window, *project);
        window->AttachTours([host = tourHost](int tour) { return MakeTour(tour, *host); });
        AttachViewWindows(*window, AttachRunWindows(*window, *project));
        database->Attach(*window);
    }
    ~TProgram() {
        database->Detach();
        main.reset();
        SetToolWindowOwner(nullptr);
    }

    std::unique_ptr<TProjectDatabase> database;
    std::unique_ptr<TFrmMainWickamNormal> main;
    std::unique_ptr<TSetupEditor> setup;
    TFrmProject* project = nullptr;
    std::shared_ptr<TMainTutorHost> tourHost;
};

// One window of the table: its name in the shots, how the user opens it (a
// modal dialog is looked at while it is open), and, for a window the program
// made before, how to find it.
struct TWindowCase {
    const char* Name;
    std::function<void(TProgram&)> Open;
    std::function<QWidget*(TProgram&)> Window;  // empty: the modal dialog Open shows
};

// The shown top-level window of that object name or class.
QWidget* topLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if ((widget->objectName() == name || QString(widget->metaObject()->className()) == name) &&
            widget->isVisible())
            return widget;
    return nullptr;
}

std::function<void(TProgram&)> menu(const char* item) {
    return [item](TProgram& program) {
        QAction* action = program.main->Menu.item(item);
        ASSERT_TRUE(action->isEnabled()) << item << " is disabled";
        action->trigger();
    };
}

std::function<QWidget*(TProgram&)> named(const char* objectName) {
    return [objectName](TProgram&) { return topLevel(objectName); };
}

class LayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "CTest runs this under xvfb-run";
        ASSERT_FALSE(screenName().isEmpty());
        qputenv("WK_DATA_DIR", temp.path().toUtf8());
        qputenv("WK_DEMO_DIR", QByteArray::fromStdString(kDemo.string()));
        InitScannerGlobals(temp.path().toStdString() + "/");
        LoadIdentifierDictionary(temp.path().toStdString() + "/");
        shots = QDir(WK_SHOT_FOLDER).filePath(screenName());
        ASSERT_TRUE(QDir().mkpath(shots));
        // Each test starts as a first start does: no window has a stored place.
        QSettings("quorvan", "wickam").clear();
        LanguageSwitch().setLanguage(0);
        program = std::make_unique<TProgram>();
        program->main->QMainWindow::show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(program->main.get(), 30000));
    }
    void TearDown() override {
        program.reset();
        LanguageSwitch().setLanguage(0);
        qunsetenv("WK_DATA_DIR");
        qunsetenv("WK_DEMO_DIR");
    }

    // Looks at `window` as shown: every finding fails the test; the shot is saved.
    void look(QWidget* window, const QString& name) {
        ASSERT_NE(window, nullptr) << name.toStdString() << " did not open";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 30000)) << name.toStdString();
        if (UnderWindowManager() && !(window->windowFlags() & Qt::FramelessWindowHint)) {
            EXPECT_TRUE(AwaitFrame(window)) << name.toStdString();
        }
        QApplication::processEvents();
        const QRect screen = window->screen()->availableGeometry();
        // The window manager answers a placement in its own time: the window
        // must stand right once it has (what is still wrong then is reported
        // below).
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [&] {
                return screen.contains(window->frameGeometry()) &&
                       PlacementFindings(window, *program->main, screen).isEmpty();
            },
            30000);
        for (const QString& finding :
             LayoutFindings(window, screen) + PlacementFindings(window, *program->main, screen))
            ADD_FAILURE() << name.toStdString() << ": " << finding.toStdString();
        for (const QString& finding : OtherLanguageTexts(window, LanguageSwitch().current()))
            ADD_FAILURE() << name.toStdString()
                          << ", in the other language: " << finding.toStdString();
        const QString file = QDir(shots).filePath(name + ".png");
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }

    // Opens the case's window the user's way and looks at it (with each page
    // of a tabbed dialog); modal dialogs are closed again, others stay open.
    void openAndLook(const TWindowCase& each, const QString& prefix) {
        const QString name = prefix + each.Name;
        if (each.Window) {
            // A window that turns out modal is closed again and named.
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, [name] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    ADD_FAILURE() << name.toStdString() << ": a modal dialog opened";
                    modal->close();
                }
            });
            guard.start(5000);
            each.Open(*program);
            look(each.Window(*program), name);
            return;
        }
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog) {
                lookAtPages(dialog, name);
                dialog->reject();
            }
            looked = dialog != nullptr;
        });
        each.Open(*program);
        EXPECT_TRUE(looked) << name.toStdString() << ": no dialog opened";
    }

    void lookAtPages(QWidget* window, const QString& name) {
        look(window, name);
        // The assistant's pages up to the choice of its job (which Next would start).
        if (auto* wizard = qobject_cast<TFrmWizard*>(window))
            while (wizard->Wizard.CurrentPage < 4 && wizard->NextBtn->isEnabled()) {
                wizard->NextBtnClick();
                look(window, QString("%1-page%2").arg(name).arg(wizard->Wizard.CurrentPage));
            }
        for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
            if (!pages->isVisible()) continue;
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                look(window, QString("%1-%2-%3").arg(name, pages->objectName()).arg(page));
            }
        }
    }

    // Runs tour `tour` to its last page and looks at the windows it placed,
    // which show every column, before Finish.
    void runTour(int tour) {
        TFrmMainWickamNormal& main = *program->main;
        main.TutorialClick(tour);
        auto* window = main.findChild<TFrmTutor*>();
        ASSERT_NE(window, nullptr) << "tour " << tour;
        while (window->BtnNext->isEnabled()) {
            window->BtnNextClick();
            ASSERT_FALSE(window->Text->toPlainText().startsWith("Error:"))
                << window->Text->toPlainText().toStdString();
        }
        for (const char* placed : {"TFrmProfile", "TFrmScopeErrors", "TFrmCallGraph"})
            if (QWidget* shown = topLevel(placed)) {
                look(shown, QString("en-tour%1-%2").arg(tour).arg(placed));
                for (const QString& finding :
                     HiddenColumns(shown, shown->screen()->availableGeometry()))
                    ADD_FAILURE() << "placed by tour " << tour << ": " << finding.toStdString();
            }
        look(window, QString("en-tour%1").arg(tour));
        window->BtnFinish->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Where the window `open` shows stands once the window manager framed
    // it: what PlacementFindings finds, and `also`'s finding when not empty.
    // A modal window is looked at while it is open and closed again.
    QStringList placementOf(const std::function<void()>& open,
                            const std::function<QWidget*()>& window,
                            const std::function<QString(QWidget*)>& also = {}) {
        QStringList findings;
        const auto judge = [&](QWidget* shown) {
            if (!shown) {
                findings << "it did not open";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown, 30000));
            if (UnderWindowManager()) {
                EXPECT_TRUE(AwaitFrame(shown));
            }
            const QRect screen = shown->screen()->availableGeometry();
            const auto found = [&] {
                QStringList each = PlacementFindings(shown, *program->main, screen);
                if (also && !also(shown).isEmpty()) each << also(shown);
                return each;
            };
            // The window manager answers a placement in its own time: once
            // the window stood right, it is judged right.
            if (!QTest::qWaitFor([&] { return found().isEmpty(); }, 30000)) findings << found();
        };
        if (window) {
            open();
            QWidget* shown = nullptr;
            [[maybe_unused]] const bool opened =
                QTest::qWaitFor([&] { return (shown = window()) != nullptr; }, 30000);
            judge(shown);
            return findings;
        }
        bool looked = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = nullptr;
            [[maybe_unused]] const bool opened = QTest::qWaitFor(
                [&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 30000);
            judge(modal);
            looked = modal != nullptr;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
        open();
        if (!looked) findings << "no dialog opened";
        return findings;
    }

    QTemporaryDir temp;
    QString shots;
    TScriptedDialogs dialogs;
    std::unique_ptr<TProgram> program;
};

// A project of one's own in `folder` whose units lie in a folder far from it,
// and a unit of it that the compiler refuses (long lines in the error list).
void OpenOwnProject(TFrmMainWickamNormal& main, const QString& folder) {
    const QDir root(folder);
    const QString library = "shared/a library folder with a rather long name";
    ASSERT_TRUE(root.mkpath(library) && root.mkpath("projects/customer/app"));
    QString uses;
    for (const char* unit : {"FHistory", "Unit1", "Unit2", "DrawStubs"}) {
        const QString name = QString(unit) + ".pas";
        ASSERT_TRUE(QFile::copy(QString::fromStdString((kDemo / name.toStdString()).string()),
                                root.filePath(library + "/" + name)));
        uses += QString("%1  %2 in '../../../%3/%4'")
                    .arg(uses.isEmpty() ? "" : ",\n", unit, library, name);
    }
    // A unit with SQL texts, for the table usage.
    QFile queries(root.filePath(library + "/CustomerQueries.pas"));
    ASSERT_TRUE(queries.open(QIODevice::WriteOnly));
    queries.write(
        "unit CustomerQueries;\n\ninterface\n\nprocedure OpenCustomers;\n\n"
        "implementation\n\nprocedure OpenCustomers;\nbegin\n"
        "  CustomerQuery.SQL.Add('SELECT Name, City FROM CUSTOMERS WHERE City = :City');\n"
        "  OrderTable.TableName := 'ORDERS';\nend;\n\nend.\n");
    queries.close();
    uses += QString(",\n  CustomerQueries in '../../../%1/CustomerQueries.pas'").arg(library);
    QFile demo(QString::fromStdString((kDemo / "demo.dpr").string()));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QString source = QString::fromUtf8(demo.readAll());
    const qsizetype from = source.indexOf("uses");
    source.replace(from, source.indexOf(';', from) - from, "uses\n" + uses);
    source.replace("program demo;", "program App;");
    const QString project = root.filePath("projects/customer/app/App.dpr");
    QFile app(project);
    ASSERT_TRUE(app.open(QIODevice::WriteOnly));
    app.write(source.toUtf8());
    app.close();
    main.LoadSourceFile(project.toStdString());
    const QString broken = root.filePath(library + "/BrokenDrawingRoutinesOfTheCustomer.pas");
    QFile unit(broken);
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.write(
        "unit BrokenDrawingRoutinesOfTheCustomer;\n\ninterface\n\nimplementation\n\n"
        "procedure Draw;\nbegin\n  DrawEveryShapeOfTheCurrentPictureIntoTheDeviceContext;\n"
        "end;\n\nend.\n");
    unit.close();
    main.CompileFile(broken.toStdString(), true);
}

// A copy of the shipped demo project in `folder`; its project file.
QString CopyOfDemo(const QString& folder) {
    EXPECT_TRUE(QDir().mkpath(folder));
    for (const auto& entry : fs::directory_iterator(kDemo)) {
        if (!entry.is_regular_file()) continue;
        const QString name = QString::fromStdString(entry.path().filename().string());
        EXPECT_TRUE(QFile::copy(QString::fromStdString(entry.path().string()),
                                QDir(folder).filePath(name)));
    }
    return QDir(folder).filePath("demo.dpr");
}

// The part of `panel` over `widget`, on the screen; empty when the widget is hidden.
QRect Covered(const QWidget* panel, const QWidget* widget) {
    if (!widget || !widget->isVisible()) return {};
    return FrameOnServer(panel).intersected(
        QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

QString Shown(const QRect& rect) {
    return QString("(%1,%2) %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// What the frame `over` hides of `window`: its whole title bar, or more
// than three quarters of its frame; empty when `window` stays in sight.
QString Hidden(const QRect& over, const QWidget* window) {
    const QRect frame = FrameOnServer(window);
    QRect titleBar = frame;
    titleBar.setBottom(window->mapToGlobal(QPoint(0, 0)).y() - 1);
    const QRect common = over.intersected(frame);
    const auto surface = [](const QRect& rect) {
        return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
    };
    if (!titleBar.isEmpty() && over.contains(titleBar))
        return "it hides the title bar of " + window->objectName();
    if (surface(common) * 4 > surface(frame) * 3)
        return "it hides " + window->objectName() + " at " + Shown(common);
    return {};
}

// Where windows open as a user opens them, with no place stored: the report
// previews, the dialogs and a message box below the main window's menu and
// tool bar (a box over the window it belongs to), the code-pattern editor of its
// tour below the main window's bars, and a tour's panel off the controls its
// pages speak of (the profile lists, the code-pattern editor's buttons).
TEST_F(LayoutTest, WindowsOpenWhereTheyLeaveTheirOpenersFree) {
    if (QStandardPaths::findExecutable("fpc").isEmpty()) GTEST_SKIP() << "fpc is not installed";
    TFrmMainWickamNormal& main = *program->main;
    dialogs.answerQuestion(true);
    main.LoadSourceFile(CopyOfDemo(temp.filePath("work")).toStdString());
    TFrmProject* manager = program->project;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager, 30000));
    if (UnderWindowManager()) {
        ASSERT_TRUE(AwaitFrame(manager));
    }

    // A unit opened from the project manager (Enter on its row) leaves the
    // manager in sight: part of its title bar and a quarter of its frame.
    for (const QString& finding : placementOf(
             [manager] {
                 // The user works in the manager: a window manager may refuse
                 // to hand it the focus on the program's own request.
                 QApplication::setActiveWindow(manager);
                 QTableWidget* list = manager->ListView1;
                 list->setCurrentCell(1, 0);
                 QTest::keyClick(list, Qt::Key_Return);
             },
             [] { return topLevel("TFrmSource"); },
             [manager](QWidget* source) { return Hidden(FrameOnServer(source), manager); }))
        ADD_FAILURE() << "source viewer: " << finding.toStdString();

    // The scope check of the project (for its report), then the previews and
    // dialogs, and a message box of Qt's: the scope check of a clean unit.
    dialogs.answerQuestion(false);
    manager->SelectAll1Click();
    manager->CheckScopesClick();
    const QString clean = temp.filePath("work/Clean.pas");
    {
        QFile unit(clean);
        ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
        unit.write("unit Clean;\n\ninterface\n\nimplementation\n\nend.\n");
    }
    // A preview shows a page: it is at least half the screen high.
    const auto readable = [](QWidget* preview) {
        const int screen = preview->screen()->availableGeometry().height();
        return preview->height() * 2 >= screen ? QString()
                                               : QString("it is %1 px high on a screen of %2")
                                                     .arg(preview->height())
                                                     .arg(screen);
    };
    const struct {
        const char* Name;
        std::function<void()> Open;
        std::function<QString(QWidget*)> Also;
    } dialogCases[] = {
        {"project report", [&main] { main.Menu.item("ReportProject1")->trigger(); }, readable},
        {"units report", [&main] { main.Menu.item("ReportUnits1")->trigger(); }, readable},
        {"scope report", [&main] { main.Menu.item("ReportScope1")->trigger(); }, readable},
        {"project details report", [&main] { main.Menu.item("ReportProjectDetails1")->trigger(); },
         readable},
        {"options", [&main] { main.Menu.item("Setup1")->trigger(); }, {}},
        {"bug mail", [&main] { main.Menu.item("BugReport1")->trigger(); }, {}},
        {"no scope errors",
         [&main, &clean, this] {
             main.LoadSourceFile(clean.toStdString());
             SetDialogService(nullptr);
             main.Menu.item("CheckAnomalies1")->trigger();
             SetDialogService(&dialogs);
         },
         {}},
    };
    for (const auto& each : dialogCases)
        for (const QString& finding : placementOf(each.Open, {}, each.Also))
            ADD_FAILURE() << each.Name << ": " << finding.toStdString();

    // The code-pattern tour's panel, page by page; a dialog a step opens is
    // taken with OK.
    QTimer okay;
    QObject::connect(&okay, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    for (const int tour : {1, 3}) {
        dialogs.answerQuestion(false);
        okay.start(200);
        main.TutorialClick(tour);
        auto* panel = main.findChild<TFrmTutor*>();
        ASSERT_NE(panel, nullptr) << "tour " << tour;
        for (int page = 1;; ++page) {
            okay.stop();
            QApplication::processEvents();
            QList<QWidget*> spokenOf;
            if (auto* profile = qobject_cast<TFrmProfile*>(topLevel("TFrmProfile")))
                for (QWidget* list :
                     QList<QWidget*>{profile->TVProfile, profile->LVProfileEx, profile->LVProfile2})
                    if (list->isVisible()) spokenOf << list;
            if (auto* editor = qobject_cast<TFrmDefinePatterns*>(topLevel("TFrmDefinePatterns"))) {
                spokenOf << editor->BtnOk << editor->BtnCancel;
                for (const QString& finding : placementOf([] {}, [editor] { return editor; }))
                    ADD_FAILURE() << "tour " << tour << ", page " << page
                                  << ", pattern editor: " << finding.toStdString();
            }
            // The window manager moves the panel and the windows in its own time.
            [[maybe_unused]] const bool clear = QTest::qWaitFor(
                [&] {
                    return std::all_of(spokenOf.begin(), spokenOf.end(), [panel](QWidget* widget) {
                        return Covered(panel, widget).isEmpty();
                    });
                },
                30000);
            for (const QWidget* widget : spokenOf) {
                const QRect covered = Covered(panel, widget);
                EXPECT_TRUE(covered.isEmpty())
                    << "tour " << tour << ", page " << page << ": the panel covers "
                    << widget->objectName().toStdString() << " of "
                    << widget->window()->objectName().toStdString() << " at "
                    << Shown(covered).toStdString();
            }
            if (!panel->BtnNext->isEnabled()) break;
            okay.start(200);
            panel->BtnNextClick();
            ASSERT_FALSE(panel->Text->toPlainText().startsWith("Error:"))
                << panel->Text->toPlainText().toStdString();
        }
        panel->BtnFinish->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LayoutTest, EveryWindowLooksFinishedInBothLanguages) {
    if (QStandardPaths::findExecutable("fpc").isEmpty()) GTEST_SKIP() << "fpc is not installed";
    // A session as a user plays it: the call-graph tour to its end (scope
    // results, call graph, source viewer), a project of one's own (which
    // goes into the project database; the tours' projects do not), the
    // profiling tour to its end (the profile window where the tour puts it).
    // Dialogs of the session (the result files of a run) are taken with OK.
    QTimer okay;
    QObject::connect(&okay, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    okay.start(200);
    dialogs.answerQuestion(true);
    OpenOwnProject(*program->main, temp.filePath("work"));
    look(program->project, "en-own-project-manager");
    look(topLevel("TFrmErrors"), "en-own-error-list");
    program->main->LoadSourceFile(
        temp.filePath("work/shared/a library folder with a rather long name/CustomerQueries.pas")
            .toStdString());
    program->main->Menu.item("AnalyzeDatabase1")->trigger();
    look(topLevel("TFrmDBAnalysis"), "en-own-table-usage");
    dialogs.answerQuestion(false);
    runTour(0);
    dialogs.answerQuestion(false);
    runTour(1);
    // The tours put the user's project back; the profiled demo is opened again
    // (and kept in the project database) and its results imported, as a user
    // looks at them later.
    const QFileInfoList tours =
        QDir(temp.filePath("tours")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
    ASSERT_FALSE(tours.isEmpty());
    dialogs.answerQuestion(true);
    program->main->LoadSourceFile(tours.first().filePath().toStdString() + "/demo.dpr");
    program->main->Menu.item("ImportResults1")->trigger();
    okay.stop();
    // A unit of the tours' project in the source viewer.
    program->main->LoadSourceFile(program->project->Manager.Rows.at(1).Module.ModuleFile);

    const auto modal = [](std::function<void()> open) { return [open](TProgram&) { open(); }; };
    const std::vector<TWindowCase> windows = {
        {"main", [](TProgram&) {}, [](TProgram& p) -> QWidget* { return p.main.get(); }},
        {"project-manager", menu("ProjectManager1"), named("TFrmProject")},
        {"source-viewer", menu("SourceFiles1"), named("TFrmSource")},
        {"find", menu("Find1"), named("TFindDialog")},
        {"error-list", menu("Errors1"), named("TFrmErrors")},
        {"profile", menu("Profile1"), named("TFrmProfile")},
        {"coverage", menu("CoverageResult1"), named("TFrmCover")},
        {"structure-chart", menu("ReportNassi1"), named("TFrmStructos")},
        {"call-graph", menu("CallGraph1"), named("TFrmCallGraph")},
        {"scope-results", menu("AnomalieResults1"), named("TFrmScopeErrors")},
        {"uml-chart", menu("UMLCharts1"), named("TFrmUMLGraph")},
        {"identifiers", menu("Identifiers1"), named("TFrmEditSymbols")},
        {"projects", menu("ProjectsOverview1"), named("TFrmDBProjects")},
        {"routine-metrics", menu("FunctionsOverview1"), named("TFrmDBFuncs")},
        {"bugs", menu("BugsFeatures1"), named("TFrmDBBugs")},
        {"bug-mail", menu("BugReport1"), {}},
        {"status",
         [](TProgram& p) {
             // The item switches the window on and off.
             QAction* item = p.main->Menu.item("StatusWindow1");
             if (item->isChecked()) item->trigger();
             item->trigger();
         },
         named("TFrmLastAction")},
        {"about", menu("About1"), {}},
        {"options", menu("Setup1"), {}},
        {"patterns", menu("CodePatterns1"), {}},
        {"excluded-units", menu("ExcludedUnits1"), {}},
        {"lookup-values", menu("LookupValues1"), {}},
        {"learn-identifiers",
         modal([] {
             RunLearnCases(FrmMainWickamNormal(), {{"drawstubs", "DrawStubs"}});
         }),
         {}},
        // Message boxes over the main window and over a tool window.
        {"message-box",
         modal([] {
             TQtDialogService().information(FrmMainWickamNormal(), "Information",
                                            DMStrings().GetText("@noscope"));
         }),
         {}},
        {"question-box",
         modal([] {
             TQtDialogService().question(FrmMainWickamNormal()->ProjectManagerWindow(),
                                         DMStrings().GetText("@confirm"),
                                         DMStrings().GetText("@quit"));
         }),
         {}},
        // Qt's own file and print dialogs.
        {"file-dialog",
         modal([] {
             TQtDialogService().saveFile(FrmMainWickamNormal(), DMStrings().GetText("@confirm"),
                                         QDir::tempPath(), "*.txt");
         }),
         {}},
        {"print-dialog",
         modal([] {
             QPrinter printer;
             QPrintDialog(&printer, FrmMainWickamNormal()).exec();
         }),
         {}},
        {"filter-manager",
         modal([] { TSelectSaveFilter(FrmMainWickamNormal(), {"open bugs"}).exec(); }),
         {}},
    };
    for (const TWindowCase& each : windows)
        openAndLook(each, "en-");
    program->main->German1Click();
    for (const TWindowCase& each : windows) {
        if (!each.Window) continue;
        // A window that went by itself (the status window) is opened again.
        if (!each.Window(*program)) each.Open(*program);
        look(each.Window(*program), QString("switched-de-") + each.Name);
    }
    for (const TWindowCase& each : windows)
        if (each.Window && each.Window(*program) != program->main.get() && each.Window(*program))
            each.Window(*program)->hide();
    for (const TWindowCase& each : windows)
        openAndLook(each, "de-");

    // Last, as they open projects of their own: the code-pattern tour and
    // the assistant (its project page opens the chosen project).
    const TWindowCase tour{"tour", menu("TutorialPatterns1"), named("TFrmTutor")};
    const TWindowCase assistant{"assistant", menu("Assistant1"), {}};
    for (const char* language : {"de-", "en-"}) {
        openAndLook(tour, language);
        topLevel("TFrmTutor")->close();
        openAndLook(assistant, language);
        program->main->English1Click();
    }

    // The server's monitor hides when first shown; its tray item opens it.
    TFrmMonitorBrindlewick monitor;
    monitor.show();
    EXPECT_TRUE(QTest::qWaitFor([&monitor] { return monitor.isHidden(); }, 30000));
    monitor.findChild<QAction*>("Monitor1")->trigger();
    look(&monitor, "en-monitor");
    program->main->German1Click();
    look(&monitor, "switched-de-monitor");
}

}  // namespace
