// The main window's commands on the offscreen platform with the real engine
// and the real project manager; the source viewer, the result windows and the
// scope-check window are fakes behind their ports.

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest/QTest>

#include "engine/Utilities.h"
#include "shell/core/Language.h"
#include "ui/database/BugMailWindow.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProfileListDialog.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/RunParametersDialog.h"
#include "ui/shell/DictionaryWindows.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/tests/support/MainWindowFixture.h"

namespace {

// The fixture project is ProfProject.dpr with the units Work.pas and Workers.pas; copyProject()
// copies them before any test changes them.
const QString kProject = QDir(WK_SOURCE_ROOT).filePath("runs/tests/fixtures/ProfProject");

class MainWindowCommandsTest : public TMainWindowFixture {
  protected:
    // Each port of the main window gets a recording object owned by the test, so a test can read
    // what the main window asked of each port.
    MainWindowCommandsTest() {
        main->SetSourceViewer(&viewer);
        main->SetResultWindows(&results);
        main->SetScopeCheckWindow(&scope);
        main->SetTableUsageWindow(&tables);
        main->SetStructureChartWindow(&charts);
        main->SetLearnCasesDialog(&learn);
    }
    // The main window goes before the fakes it holds.
    ~MainWindowCommandsTest() override { main.reset(); }

    // Copies the project and both units into the temporary folder, because opening a project
    // formats its file in place.
    QString copyProject() const {
        for (const char* name : {"ProfProject.dpr", "Work.pas", "Workers.pas"})
            QFile::copy(QDir(kProject).filePath(name), path(name));
        return path("ProfProject.dpr");
    }
    // Reads the enabled state of the menu action with the given object name.
    bool enabled(const char* item) const { return main->Menu.item(item)->isEnabled(); }
    // Lists the Reopen menu as a user sees it, with "-" for each separator, so that order and
    // numbering are compared as a whole.
    QStringList reopenCaptions() const {
        QStringList captions;
        for (QAction* action : main->Menu.Menus.value("Reopen1")->actions())
            captions << (action->isSeparator() ? "-" : action->text());
        return captions;
    }

    TFakeResultWindows results;
    TFakeScopeCheckWindow scope;
    TFakeTableUsageWindow tables;
    TFakeStructureChartWindow charts;
    TFakeLearnCasesDialog learn;
};

// The menu tree's keys, as the design gives them.
const std::pair<const char*, const char*> kShortcuts[] = {
    {"Open1", "Ctrl+O"},
    {"Save1", "Ctrl+S"},
    {"Close1", "Alt+F3"},
    {"Exit1", "Alt+X"},
    {"Undo1", "Alt+Backspace"},
    {"Cut1", "Shift+Del"},
    {"Copy1", "Ctrl+Ins"},
    {"Paste1", "Shift+Ins"},
    {"Delete1", "Ctrl+Del"},
    {"Find1", "Ctrl+F"},
    {"FindAgain1", "Ctrl+L"},
    {"GotoLine1", "Ctrl+G"},
    {"ProjectManager1", "Ctrl+F12"},
    {"SourceFiles1", "F12"},
    {"NextSource1", "F6"},
    {"PreviousBranch1", "Ctrl+Q"},
    {"NextBranch1", "Ctrl+A"},
    {"Format1", "F9"},
    {"AddPostMortem1", "Ctrl+M"},
    {"RemovePostMortem1", "Ctrl+P"},
    {"Instrument1", "Ctrl+I"},
    {"CompileProject1", "Ctrl+B"},
    {"Run2", "Ctrl+R"},
    {"DeInstrument1", "Ctrl+D"},
    {"ReportNassi1", "F11"},
    {"Index1", "F1"},
};

TEST_F(MainWindowCommandsTest, CaptionsKeysAndInitialStatesInBothLanguages) {
    // Collects every shortcut to catch a key given to two items; items without a shortcut are
    // skipped.
    QSet<QString> keys;
    for (QAction* action : main->Menu.Items) {
        const QString key = action->shortcut().toString();
        if (key.isEmpty()) continue;
        EXPECT_FALSE(keys.contains(key)) << key.toStdString() << " is given twice";
        keys.insert(key);
    }
    // QKeySequence parses the portable text, so "Ctrl+O" compares equal to the action's shortcut.
    for (const auto& [item, key] : kShortcuts)
        EXPECT_EQ(main->Menu.item(item)->shortcut(), QKeySequence(key)) << item;
    for (const char* on : {"Open1", "Exit1", "Errors1", "English1", "About1", "Identifiers1",
                           "CodePatterns1", "ExcludedUnits1"})
        EXPECT_TRUE(enabled(on)) << on;
    for (const char* off : {"Save1", "Format1", "Compile1", "CompileProject1", "Run2",
                            "BuildAllRun1", "CloseAll1", "ProjectManager1", "Profile1"})
        EXPECT_FALSE(enabled(off)) << off;
    const struct {
        const char* item;
        const char* english;
        const char* german;
    } captions[] = {
        {"Run1", "&Run", "S&tart"},
        {"BuildAllRun1", "&Build all && Run", "Alles erstellen && s&tarten"},
        {"RunParameters1", "R&un-Parameters", "Pa&rameter"},
        {"Reopen1", "&Reopen", "&Zuletzt geöffnet"},
    };
    // Language 0 gives the English captions and 1 the German ones; "&&" in a caption is a literal
    // ampersand, not an accelerator mark.
    for (int language : {0, 1}) {
        LanguageSwitch().setLanguage(language);
        for (const auto& caption : captions)
            EXPECT_EQ(main->Menu.item(caption.item)->text(),
                      language == 0 ? caption.english : caption.german)
                << caption.item;
    }
}

TEST_F(MainWindowCommandsTest, EditMenuFollowsTheEditorAndTheClipboard) {
    // The menu state is updated after the file is shown and before the edit menu's refresh is run.
    viewer.ShowFile(write("a.pas", "unit a; interface implementation end."));
    main->UpdateMenuState();
    QMenu* edit = main->Menu.Menus.value("Edit1");
    QApplication::clipboard()->setText("x := 1;");
    // State holds three flags; the checks show that {true,false,true} turns Cut on and Undo off,
    // and {true,true,false} turns Undo on and Cut and Delete off.
    viewer.State = {true, false, true};
    // Emitting aboutToShow runs the menu's refresh without the menu opening.
    emit edit->aboutToShow();
    EXPECT_TRUE(enabled("Paste1"));
    EXPECT_TRUE(enabled("PasteAs1"));
    EXPECT_TRUE(enabled("Cut1"));
    EXPECT_FALSE(enabled("Undo1"));
    // With the clipboard empty, both Paste and PasteAs go off.
    QApplication::clipboard()->clear();
    viewer.State = {true, true, false};
    emit edit->aboutToShow();
    EXPECT_FALSE(enabled("Paste1"));
    EXPECT_FALSE(enabled("PasteAs1"));
    EXPECT_FALSE(enabled("Cut1"));
    EXPECT_FALSE(enabled("Delete1"));
    EXPECT_TRUE(enabled("Undo1"));
    // Triggering Undo reaches the viewer as exactly one recorded edit.
    main->Menu.item("Undo1")->trigger();
    ASSERT_EQ(viewer.Edits.size(), 1u);
    EXPECT_EQ(viewer.Edits[0], ISourceViewer::TEdit::Undo);
}

// The desktop's edit keys beside the menu's, while the menu's edit commands
// are enabled (an editor is open in the source viewer): in an editor or list
// of the program's own windows they act there; with the focus in the main
// window they go to the source viewer. Ctrl+A (Next Branch while results
// are shown) selects all in such a list.
TEST_F(MainWindowCommandsTest, TheDesktopsEditKeysActInTheFocusedEditorOrList) {
    viewer.ShowFile(write("a.pas", "unit a; interface implementation end."));
    main->UpdateMenuState();
    viewer.State = {true, true, true};
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText("clipboard");
    emit main->Menu.Menus.value("Edit1")->aboutToShow();
    // Next Branch is switched on by hand so that Ctrl+A could reach it, which the list check below
    // has to rule out.
    main->Menu.item("NextBranch1")->setEnabled(true);
    TFrmBugMail mail(nullptr, {});
    mail.show();
    // The shared list is cleared and refilled, so row 1 is "second line".
    FrmErrors()->LBErrors->clear();
    FrmErrors()->addLines({"first line", "second line"});
    FrmErrors()->show();
    const auto focus = [](QWidget* widget) {
        // The window has to become active before focus is set; the wait fails the check after 30
        // seconds.
        widget->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(widget->window(), 30000));
        widget->setFocus();
    };
    const auto press = [](QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(widget, key, modifiers);
    };

    // An edit line: select all, cut, paste, undo; Shift+Ins pastes as well.
    focus(mail.EEmail);
    mail.EEmail->setText("ann@example.org");
    press(mail.EEmail, Qt::Key_A, Qt::ControlModifier);
    press(mail.EEmail, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "ann@example.org");
    EXPECT_EQ(mail.EEmail->text(), "");
    press(mail.EEmail, Qt::Key_V, Qt::ControlModifier);
    press(mail.EEmail, Qt::Key_Insert, Qt::ShiftModifier);
    // Ctrl+V and Shift+Ins each pasted once after the cut, so the text is doubled; Ctrl+Z then
    // takes back only the last paste.
    EXPECT_EQ(mail.EEmail->text(), "ann@example.organn@example.org");
    press(mail.EEmail, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mail.EEmail->text(), "ann@example.org");
    // The notes: select all and copy.
    focus(mail.Notes);
    press(mail.Notes, Qt::Key_A, Qt::ControlModifier);
    press(mail.Notes, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), mail.Notes->toPlainText());
    // A list: Ctrl+C copies the current line, Ctrl+A selects every line.
    QListWidget* list = FrmErrors()->LBErrors;
    // Extended selection lets Ctrl+A select more than one row.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    focus(list);
    list->setCurrentRow(1);
    press(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "second line");
    press(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selectedItems().size(), 2);
    // An empty Steps shows that Ctrl+A did not step through the results.
    EXPECT_TRUE(results.Steps.empty()) << "Ctrl+A in a list is no Next Branch";
    EXPECT_TRUE(viewer.Edits.empty()) << "nothing went to the source viewer";
    // The main window: the keys go to the source viewer.
    main->QWidget::show();
    focus(main.get());
    // With the focus in the main window the four keys reach the viewer in press order: Undo, Cut,
    // Copy, Paste.
    for (const Qt::Key key : {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V})
        press(main.get(), key, Qt::ControlModifier);
    using TEdit = ISourceViewer::TEdit;
    EXPECT_EQ(viewer.Edits,
              (std::vector<TEdit>{TEdit::Undo, TEdit::Cut, TEdit::Copy, TEdit::Paste}));
    // FrmErrors() is one shared window, so it is hidden again once the test is done with it.
    FrmErrors()->hide();
}

TEST_F(MainWindowCommandsTest, PasteAsGivesTheExactTexts) {
    QApplication::clipboard()->setText("a := b;\nc;");
    // The same clipboard text goes out three ways: as it is, wrapped as a program with the text
    // before begin (-cp), and with the text between begin and end (-cb).
    main->PasteAs(TFrmMainWickamNormal::TPasteAs::File);
    main->ProcessCommand("wickam -cp");
    main->ProcessCommand("wickam -cb");
    // NewTexts keeps call order, so index 1 comes from -cp and index 2 from -cb.
    ASSERT_EQ(viewer.NewTexts.size(), 3);
    EXPECT_EQ(viewer.NewTexts[0], "a := b;\nc;");
    EXPECT_EQ(viewer.NewTexts[1], "Program Dummy;\na := b;\nc;\n\nbegin\nend.");
    EXPECT_EQ(viewer.NewTexts[2], "Program Dummy;\nbegin\na := b;\nc;\nend.");
    EXPECT_TRUE(enabled("Save1")) << "the new file is open";
}

TEST_F(MainWindowCommandsTest, AMissingFileChangesNothing) {
    // A missing file gives one error box, with CR LF before "Aborting.", and leaves no tab, only
    // the separator in the reopen list, and Save off.
    main->LoadSourceFile(path("gone.pas").toStdString());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, TScriptedDialogs::TKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text,
              "File \"" + path("gone.pas") + "\" cannot be found.\r\nAborting.");
    EXPECT_TRUE(viewer.Tabs.isEmpty());
    EXPECT_EQ(reopenCaptions(), QStringList{"-"});
    EXPECT_FALSE(enabled("Save1"));
}

TEST_F(MainWindowCommandsTest, OpeningAProjectFormatsItAndListsItsUnits) {
    const QString dpr = copyProject();
    QFile original(dpr);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The bytes from before loading are kept to prove that opening the project rewrote its file.
    const QByteArray before = original.readAll();
    original.close();
    main->LoadSourceFile(dpr.toStdString());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_NE(original.readAll(), before) << "the project file is formatted";
    EXPECT_EQ(main->windowTitle(), dpr);
    // Rows follow the project's uses list: Work.pas, then Workers.pas.
    ASSERT_EQ(project->ListView1->rowCount(), 2);
    EXPECT_EQ(project->ListView1->item(0, 0)->text(), "Work.pas");
    EXPECT_EQ(project->ListView1->item(1, 0)->text(), "Workers.pas");
    EXPECT_TRUE(project->isVisible());
    // The project heads the reopen list as &0, above the separator.
    EXPECT_EQ(reopenCaptions(), (QStringList{"&0 " + dpr, "-"}));
    for (const char* on : {"CompileProject1", "Run2", "BuildAllRun1", "RunParameters1",
                           "ImportResults1", "ProjectManager1", "CloseAll1"})
        EXPECT_TRUE(enabled(on)) << on;
    EXPECT_FALSE(enabled("Format1")) << "no source file is open";
    // Opening the project closed the result windows once.
    EXPECT_EQ(results.Closed, 1);
}

TEST_F(MainWindowCommandsTest, CloseAllCancelledChangesNothingAcceptedClearsTheProject) {
    const QString dpr = copyProject();
    main->LoadSourceFile(dpr.toStdString());
    main->LoadSourceFile(path("Work.pas").toStdString());
    // With the viewer refusing, Close All returns false and the title, project manager and unit
    // rows stay as they were.
    viewer.CancelCloseAll = true;
    EXPECT_FALSE(main->CloseAll1Click());
    EXPECT_EQ(main->windowTitle(), dpr);
    EXPECT_TRUE(enabled("ProjectManager1"));
    EXPECT_EQ(project->ListView1->rowCount(), 2);

    viewer.CancelCloseAll = false;
    EXPECT_TRUE(main->CloseAll1Click());
    EXPECT_EQ(main->windowTitle(), "(no project)");
    EXPECT_EQ(project->ListView1->rowCount(), 0);
    EXPECT_EQ(scope.Hidden, 1);
    EXPECT_EQ(tables.Hidden, 1);
    // Accepting clears the project, hides the scope and table windows once each, and turns the
    // project items off.
    EXPECT_EQ(results.Closed, 2) << "opening the project closed them once, Close All again";
    for (const char* off :
         {"ProjectManager1", "CoverageResult1", "Profile1", "PreviousBranch1", "NextBranch1",
          "AnomalieResults1", "CloseAll1", "CompileProject1", "Run2", "Save1"})
        EXPECT_FALSE(enabled(off)) << off;
}

TEST_F(MainWindowCommandsTest, ExitAnsweredNoKeepsRunning) {
    main->QMainWindow::show();
    // The exit question is answered No; allAnswersUsed shows the question was really asked.
    dialogs.answerQuestion(false);
    main->Menu.item("Exit1")->trigger();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(viewer.CloseAllCount, 0);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(MainWindowCommandsTest, TheEngineCommandsAndTheirKeysRestWhileAFormatRuns) {
    const QString unit = write("u.pas", "unit u; interface implementation end.");
    main->LoadSourceFile(unit.toStdString());
    main->QMainWindow::show();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 30000));
    int formats = 0;
    viewer.OnSaveActiveFile = [&] {
        ++formats;
        for (const char* item : {"Format1", "Instrument1", "DeInstrument1", "AddPostMortem1",
                                 "CompileProject1", "BuildAllRun1", "CheckAnomalies1"})
            EXPECT_FALSE(enabled(item)) << item;
        EXPECT_FALSE(main->Menu.Menus.value("Run1")->menuAction()->isEnabled());
        EXPECT_FALSE(project->ToolBar1->isEnabled());
        QTest::keyClick(main.get(), Qt::Key_F9);
        QTest::keyClick(main.get(), Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(main->ProcessCommand("wickam -f"), "");
    };
    QTest::keyClick(main.get(), Qt::Key_F9);
    // A count of 1 shows that none of the nested keys or commands re-entered the format.
    EXPECT_EQ(formats, 1) << "the key started one format, and no key entered it again";
    EXPECT_TRUE(enabled("Format1"));
    EXPECT_TRUE(enabled("Instrument1"));
    EXPECT_TRUE(project->ToolBar1->isEnabled());

    viewer.OnSaveActiveFile = {};
    // With no grammar the engine throws; the busy state must still end, and Format and the Run
    // menu must come back on.
    main->PasPPrint1.Grammar = nullptr;  // the engine refuses with an exception
    EXPECT_ANY_THROW(main->BtnPrettyClick());
    EXPECT_FALSE(main->EngineBusy.Busy());
    EXPECT_TRUE(enabled("Format1"));
    EXPECT_TRUE(main->Menu.Menus.value("Run1")->menuAction()->isEnabled());
}

TEST_F(MainWindowCommandsTest, ScopeCheckWithoutFindingsSaysSoAndKeepsThePatternLines) {
    main->LoadSourceFile(
        write("clean.pas", "unit clean;\ninterface\nimplementation\nend.\n").toStdString());
    // A clean unit gives the no-errors box and leaves only two result lines: an empty one and the
    // pattern summary. The scope window gets nothing, and its results item stays off.
    main->Menu.item("CheckAnomalies1")->trigger();
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, "No scope errors found.");
    const TLineList& lines = main->PasPPrint1.ScopeResults;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "--- 0 code patterns found; 0 were damaged ---");
    EXPECT_TRUE(scope.Shown.empty());
    EXPECT_FALSE(enabled("AnomalieResults1"));
}

}  // namespace

namespace {

// Returns the file's bytes; a file that cannot be opened fails the check and yields an empty
// string.
std::string readAll(const std::string& file) {
    QFile html(QString::fromStdString(file));
    EXPECT_TRUE(html.open(QIODevice::ReadOnly)) << file;
    return html.readAll().toStdString();
}

TEST_F(MainWindowCommandsTest, ScopeCheckHtmlFile) {
    const QString clean = write("clean.pas", "unit clean;\ninterface\nimplementation\nend.\n");
    // -kh answers with the path of the HTML it wrote; a clean unit gives a fixed two-line text.
    EXPECT_EQ(readAll(main->ProcessCommand("wickam -kh " + clean.toStdString())),
              "<b>Results of \"Scope Check\"</b><br>\nNo errors or anomalies were found.\n");

    // The setting is changed and then handed to the engine before the next check runs.
    main->Settings.Anomalies.set(4);
    main->HandScopeCheckSettingsToEngine();
    // The file name holds <, >, & and double quotes, so each of them has to come out escaped in
    // the HTML.
    const QString odd = write("a<b>&\"c\".pas",
                              "unit odd;\ninterface\nimplementation\nvar\n  Shared: Integer;\n"
                              "procedure Use;\nbegin\n  Shared := 1;\nend;\nend.\n");
    const std::string html = readAll(main->CheckScopesHTML(odd.toStdString()));
    EXPECT_TRUE(html.starts_with("<b>Results of \"Scope Check\"</b><br>\n")) << html;
    // The body starts after the line end of the heading.
    const std::string body = html.substr(html.find('\n') + 1);
    EXPECT_NE(body.find("a&lt;b&gt;&amp;&quot;c&quot;.pas"), std::string::npos) << html;
    // The first <, > or quote in the body has to be the start of a <br>, so only line breaks are
    // markup and the file name was escaped.
    EXPECT_EQ(body.find_first_of("<>\""), body.find("<br>")) << "only the line ends are markup";

    const QString broken =
        write("broken.pas", "unit broken;\ninterface\nimplementation\nbegin begin\n");
    // A unit that does not parse gives a single heading line instead of results.
    EXPECT_EQ(readAll(main->CheckScopesHTML(broken.toStdString())),
              "<b>The source text contain one or more syntactical errors.</b>\n");
}

// "-k" on a project checks the project's units and shows the results, as on
// a unit, with the options a user has by default: the damaged code pattern
// (BeginPaint without EndPaint) is reported with a line of the unit that,
// read by the test, holds the pattern's first statement.
TEST_F(MainWindowCommandsTest, CheckAnomaliesOnAProjectChecksItsUnitsAndShowsTheResults) {
    const QString unit = write("Painter.pas",
                               "unit Painter; interface procedure Paint(dc: Integer); "
                               "implementation procedure Paint(dc: Integer); begin "
                               "BeginPaint(dc); Draw(dc); end; end.\n");
    const QString project =
        write("Checked.dpr", "program Checked;\nuses\n  Painter in 'Painter.pas';\nbegin\nend.\n");
    // The same checks run for the project and for the unit itself; SCOPED_TRACE names which one
    // failed.
    for (const QString& named : {project, unit}) {
        SCOPED_TRACE(named.toStdString());
        scope.Shown.clear();
        main->ProcessCommand("wickam \"" + named.toStdString() + "\" -k");
        ASSERT_EQ(scope.Shown.size(), 1u)
            << (dialogs.shown().empty() ? "" : dialogs.shown().back().text.toStdString());
        const std::vector<std::string>& lines = scope.Shown.front();
        const auto finding = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.ends_with(", Incomplete Code Pattern");
        });
        ASSERT_NE(finding, lines.end());
        const std::string& where = *finding;  // "<file>, lines <n> - <m>, ..."
        const std::size_t comma = where.find(", lines ");
        ASSERT_NE(comma, std::string::npos) << where;
        const std::string file = where.substr(0, comma);
        EXPECT_EQ(QFileInfo(QString::fromStdString(file)).fileName(), "Painter.pas");
        QFile namedFile(QString::fromStdString(file));
        ASSERT_TRUE(namedFile.open(QIODevice::ReadOnly)) << file;
        const QStringList fileLines = QString(namedFile.readAll()).split('\n');
        const int line = std::stoi(where.substr(comma + 8));
        ASSERT_LE(line, fileLines.size());
        EXPECT_TRUE(fileLines[line - 1].contains("BeginPaint"))
            << fileLines[line - 1].toStdString();
    }
    // Neither file may bring up a message box.
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.shown().front().text.toStdString();
}

TEST_F(MainWindowCommandsTest, BatchFormatParsesEveryUnitAndClosesTheTabsAfterTen) {
    QStringList units;
    // Names are zero-padded, u01 to u12, so they sort in number order, which the tab check relies
    // on.
    for (int i = 1; i <= 12; ++i)
        units << write(QString("u%1.pas").arg(i, 2, 10, QChar('0')),
                       QString("unit u%1; interface implementation end.").arg(i).toUtf8());
    write("notes.txt", "not a unit");
    // The file answer is u05, yet the loop below expects all twelve units formatted.
    dialogs.answerFile(units[4]);
    main->ProcessCommand("wickam -b");
    EXPECT_EQ(viewer.CloseAllCount, 1);
    // The tabs are closed once after the tenth file, which leaves u11 and u12 open.
    EXPECT_EQ(viewer.Tabs, units.mid(10)) << "the tabs closed once, after the tenth";
    for (const QString& unit : units) {
        QFile file(unit);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Each unit was written on one line, so finding "\ninterface" shows that the format split
        // it.
        EXPECT_TRUE(file.readAll().contains("\ninterface")) << "formatted: " << unit.toStdString();
    }
}

TEST_F(MainWindowCommandsTest, TheStopButtonEndsTheBatch) {
    QStringList units;
    for (int i = 1; i <= 5; ++i)
        units << write(QString("s%1.pas").arg(i),
                       QString("unit s%1; interface implementation end.").arg(i).toUtf8());
    dialogs.answerFile(units[0]);
    // The Yes answer confirms the stop; the batch ends after s1 and s2 are shown.
    dialogs.answerQuestion(true);  // "Do you really want to interrupt this process?"
    // The stop button is clicked when the second file is shown, from inside the viewer's show
    // call.
    viewer.OnShowFile = [this] {
        if (viewer.Tabs.size() == 2) main->ProgressPanel->BtnStop->click();
    };
    // The batch starts at s1, the file answered above.
    main->Batchtest1Click();
    EXPECT_EQ(viewer.Tabs, units.mid(0, 2));
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

}  // namespace

namespace {

// The Run menu with a program project open, in both languages, the chooser
// and the run-parameters dialog, rendered for a developer to look at.
TEST_F(MainWindowCommandsTest, RunMenuChooserAndRunParametersRender) {
    main->LoadSourceFile(copyProject().toStdString());
    main->LoadSourceFile(path("Work.pas").toStdString());
    main->QMainWindow::show();
    QMenu* run = main->Menu.Menus.value("Run1");
    for (int language : {0, 1}) {
        LanguageSwitch().setLanguage(language);
        // The menu is popped up so it is laid out for the shot, and hidden again before the next
        // language.
        run->popup(main->mapToGlobal(QPoint(0, 0)));
        SaveShot(*run, language == 0 ? "run_menu_en" : "run_menu_de");
        run->hide();
    }
    LanguageSwitch().setLanguage(0);
    SaveShot(*main, "main_window");
    for (int number : {1, 2}) {
        // Writes __p_.qv.1 and __p_.qv.2 into the project folder for the chooser to list. Each
        // holds 20 zero bytes, a one-byte length, three zero bytes, the program path and four more
        // bytes; only the first names ProfProject.exe.
        QFile result(path("__p_.qv." + QString::number(number)));
        ASSERT_TRUE(result.open(QIODevice::WriteOnly));
        const QByteArray program =
            (number == 1 ? path("ProfProject.exe") : QString("/usr/local/bin/other.exe")).toUtf8();
        QByteArray bytes(20, '\0');
        const auto size = static_cast<char>(program.size());
        bytes.append(QByteArray(1, size) + QByteArray(3, '\0') + program);
        bytes.append(QByteArray("\x00\x70\xa5\x58", 4));
        result.write(bytes);
    }
    TFrmProfiles chooser(main.get(), path("ProfProject.dpr"));
    // The chooser reads the folder the result files were written to.
    chooser.ReadFromDir(folder.path());
    chooser.show();
    SaveShot(chooser, "result_chooser");
    TFrmRunParams parameters(main.get());
    parameters.show();
    SaveShot(parameters, "run_parameters");
}

}  // namespace

namespace {

const char kTwoRoutines[] =
    "unit two;\ninterface\nimplementation\nprocedure A;\nbegin\nend;\n"
    "procedure B;\nbegin\n  if True then A;\nend;\nend.\n";

TEST_F(MainWindowCommandsTest, TheChartPageOfABrokenFileCarriesItsErrors) {
    const QString clean = write("two.pas", kTwoRoutines);
    // -sj answers with the page name both for a clean file and for a broken one; only the broken
    // one leaves page errors, naming the file.
    EXPECT_EQ(main->ProcessCommand("wickam -sj " + clean.toStdString()), "charts.html");
    EXPECT_TRUE(charts.PageErrors.empty());

    const QString broken =
        write("broken.pas", "unit broken;\ninterface\nimplementation\nbegin begin\n");
    EXPECT_EQ(main->ProcessCommand("wickam -sj " + broken.toStdString()), "charts.html");
    ASSERT_FALSE(charts.PageErrors.empty());
    EXPECT_NE(charts.PageErrors.front().find("broken.pas"), std::string::npos)
        << charts.PageErrors.front();
}

TEST_F(MainWindowCommandsTest, NassiChartsOfAnUnchangedFileAreNotParsedAgain) {
    const QString unit = write("two.pas", kTwoRoutines);
    main->LoadSourceFile(unit.toStdString());
    ASSERT_TRUE(enabled("ReportNassi1"));
    // The first trigger parses both routines into two charts and shows them once.
    main->Menu.item("ReportNassi1")->trigger();
    EXPECT_EQ(charts.Renewed, 1);
    EXPECT_EQ(charts.Sink.Charts.size(), 2u);
    EXPECT_EQ(charts.ShowCount, 1);
    EXPECT_TRUE(enabled("Structograms1"));
    // -s on the unchanged file shows the charts a second time without parsing again.
    main->ProcessCommand("wickam -s");
    EXPECT_EQ(charts.Renewed, 1) << "unchanged: the charts are shown again";
    EXPECT_EQ(charts.ShowCount, 2);

    write("two.pas", QByteArray(kTwoRoutines).replace("procedure B", "procedure C"));
    QFile changed(unit);
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    // The modification time is moved 5 seconds ahead so the file counts as newer than when it was
    // parsed, even if both writes fall in the same second.
    changed.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    changed.close();
    main->Menu.item("ReportNassi1")->trigger();
    EXPECT_EQ(charts.Renewed, 2) << "changed: parsed again";
}

TEST_F(MainWindowCommandsTest, StringScanAsksAndCancelChangesNothing) {
    const QString unit = write("s.pas",
                               "unit s;\ninterface\nimplementation\n"
                               "procedure P;\nbegin\n  Writeln('Hello');\nend;\nend.\n");
    main->LoadSourceFile(unit.toStdString());
    QFile file(unit);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Three scripted answers in order: No to the menu's question, then Yes and no choice for -m.
    // Neither run may change the file.
    dialogs.answerQuestion(false);
    main->Menu.item("ScanStrings1")->trigger();
    dialogs.answerQuestion(true);
    dialogs.answerChoice(std::nullopt);
    main->ProcessCommand("wickam -m " + unit.toStdString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    // The last box is the unit question; only its first 27 characters are compared.
    EXPECT_EQ(dialogs.shown().back().text.left(27), "Is this unit projectspecifi");
    // Format is on again, so the busy state ended after both cancelled runs.
    EXPECT_TRUE(enabled("Format1")) << "the busy state ended";
}

// The project manager's Database Usage, pressed as Ctrl+Shift+D over all its
// units, ends as the menu's command does: the list of the tables found, or
// the message that there are none.
TEST_F(MainWindowCommandsTest, TheProjectManagersDatabaseUsageShowsItsTables) {
    write("Store.pas",
          "unit Store;\ninterface\nimplementation\nconst\n  Sel = 'select * from Customers';\n"
          "end.\n");
    write("Plain.pas", "unit Plain;\ninterface\nimplementation\nend.\n");
    const QString dpr = write("Shop.dpr", "program Shop;\nuses\n  Store, Plain;\nbegin\nend.\n");
    main->LoadSourceFile(dpr.toStdString());
    ASSERT_EQ(project->ListView1->rowCount(), 2);
    project->show();
    project->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(project, 30000));
    // Selects only the named unit's row, gives the list focus and sends Ctrl+Shift+D to it.
    const auto pressOver = [&](const QString& unit) {
        project->ListView1->clearSelection();
        for (int row = 0; row < project->ListView1->rowCount(); ++row)
            if (project->ListView1->item(row, 0)->text() == unit)
                project->ListView1->selectRow(row);
        project->ListView1->setFocus();
        QTest::keyClick(project->ListView1, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    };

    pressOver("Store.pas");
    ASSERT_EQ(tables.Shown.size(), 1u) << "the list window shows what was found";
    ASSERT_EQ(tables.Shown[0].size(), 1u);
    // The table is named in upper case and followed by a comma.
    EXPECT_TRUE(QString::fromStdString(tables.Shown[0][0]).startsWith("CUSTOMERS,"))
        << tables.Shown[0][0];
    EXPECT_TRUE(enabled("DBAnalysisResult1"));
    EXPECT_TRUE(dialogs.shown().empty()) << "no message besides the window";

    // A unit without SQL adds nothing to the table window, brings up the no-tables message and
    // turns the results item off again.
    pressOver("Plain.pas");
    EXPECT_EQ(tables.Shown.size(), 1u);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, "No tables found in source code.");
    EXPECT_FALSE(enabled("DBAnalysisResult1"));
}

TEST_F(MainWindowCommandsTest, NothingToLearnOrNoTablesIsSaid) {
    main->LoadSourceFile(
        write("plain.pas", "unit plain;\ninterface\nimplementation\nend.\n").toStdString());
    // Nothing new to learn: no learn dialog, a message, and LearnSpellings stays false.
    main->Menu.item("LearnIdentifiers1")->trigger();
    EXPECT_TRUE(learn.Shown.empty());
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text,
              "This source contained no new / different written identifiers.");
    EXPECT_FALSE(main->PasPPrint1.LearnSpellings);

    main->Menu.item("AnalyzeDatabase1")->trigger();
    EXPECT_EQ(dialogs.shown().back().text, "No tables found in source code.");
    EXPECT_TRUE(tables.Shown.empty());
    // Finding no tables hides the table window once and shows nothing in it.
    EXPECT_EQ(tables.Hidden, 1);
    EXPECT_FALSE(enabled("DBAnalysisResult1"));
}

}  // namespace

namespace {

TEST_F(MainWindowCommandsTest, OrderWindowsPutsTheProjectManagerBelowTheMainWindow) {
    main->LoadSourceFile(copyProject().toStdString());
    main->QMainWindow::show();
    main->Menu.item("OrderWindows1")->trigger();
    const QRect work = main->screen()->availableGeometry();
    EXPECT_EQ(main->frameGeometry().topLeft(), work.topLeft());
    // The project manager starts on the row just below the main window's frame, since
    // QRect::bottom() is top + height - 1.
    EXPECT_EQ(project->frameGeometry().top(), main->frameGeometry().bottom() + 1);
    EXPECT_EQ(project->frameGeometry().left(), work.left());
    // Never narrower than its tool bar, all of whose buttons show.
    const int frame = project->frameGeometry().width() - project->width();
    // The width is 314 on a work area under 801 pixels wide and 384 otherwise, but never less than
    // the minimum width plus the frame. Example: an 800 wide area, minimum 300 and frame 10 give
    // max(314, 310) = 314.
    EXPECT_EQ(project->frameGeometry().width(),
              std::max(work.width() < 801 ? 314 : 384, project->minimumWidth() + frame));
}

}  // namespace

namespace {

TEST_F(MainWindowCommandsTest, TheReopenListSurvivesARestartAndReopens) {
    const QString dpr = copyProject();
    main->LoadSourceFile(dpr.toStdString());
    main->LoadSourceFile(path("Work.pas").toStdString());
    // The main window is destroyed and built again, and the list has to come back in the new
    // window.
    main.reset();
    main = std::make_unique<TFrmMainWickamNormal>();
    main->SetSourceViewer(&viewer);
    // The project keeps &0 above the separator, and the unit stands below it as &5.
    EXPECT_EQ(reopenCaptions(), (QStringList{"&0 " + dpr, "-", "&5 " + path("Work.pas")}));
    viewer.CloseAll();
    // The last action is the unit's entry, and triggering it reopens the unit in the viewer.
    main->Menu.Menus.value("Reopen1")->actions().last()->trigger();
    EXPECT_EQ(viewer.Tabs, QStringList{path("Work.pas")});
    main->ResetRecentFiles();
    EXPECT_EQ(reopenCaptions(), QStringList{"-"});
    main->LoadSourceFile(path("Workers.pas").toStdString());
    // After a reset even the first file opened goes below the separator, as &5.
    EXPECT_EQ(reopenCaptions(), (QStringList{"-", "&5 " + path("Workers.pas")}))
        << "after a reset a file goes below the separator";
}

}  // namespace

namespace {

TEST(MainWindowServerMode, EveryMenuStaysDisabledAlsoAfterAnEngineCommand) {
    QTemporaryDir folder;
    const TScopedValue<bool> serverMode(ServerMode);
    ServerMode = true;
    TFrmMainWickam window;
    const QString unit = folder.filePath("u.pas");
    QFile file(unit);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("unit u;\ninterface\nimplementation\nend.\n");
    file.close();
    // In server mode -kh still answers with a result, yet every top-level menu stays off after it.
    EXPECT_FALSE(window.ProcessCommand("wickam -srv -kh " + unit.toStdString()).empty());
    for (QMenu* menu : window.Menu.TopLevel)
        EXPECT_FALSE(menu->menuAction()->isEnabled()) << menu->objectName().toStdString();
    EXPECT_FALSE(window.Menu.item("Format1")->isEnabled());
    EXPECT_FALSE(window.Menu.item("CompileProject1")->isEnabled());
}

}  // namespace

namespace {

TEST_F(MainWindowCommandsTest, NoCompilerAndPackagesAreReportedAndNothingIsBuilt) {
    const QString unit = write("u.pas", "unit u;\ninterface\nimplementation\nend.\n");
    // A compiler path that does not exist is reported with the path as given, and CompileFile
    // returns false.
    main->Settings.CompilerPath = path("no-such-compiler").toStdString();
    EXPECT_FALSE(main->CompileFile(unit.toStdString(), false));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("You specified: \"" + path("no-such-compiler")))
        << dialogs.shown()[0].text.toStdString();

    // sh is found by name, so the failure that follows comes from the package, not from a missing
    // compiler.
    main->Settings.CompilerPath = "sh";  // any program the runner finds will do
    const QString package = write("Pack.dpk", "package Pack;\nend.\n");
    EXPECT_FALSE(main->CompileFile(package.toStdString(), false));
    EXPECT_EQ(dialogs.shown().back().text, "Compilation was not successful.");
    // The package message is the single line in the shared error list.
    ASSERT_EQ(FrmErrors()->LBErrors->count(), 1);
    EXPECT_EQ(FrmErrors()->LBErrors->item(0)->text(),
              package + ": packages are not built by Free Pascal.");
}

TEST_F(MainWindowCommandsTest, TheRunParameterBoxAddsNothingUntilOk) {
    {
        TFrmRunParams dialog(main.get());
        dialog.show();
        // Text is typed into the combo box, and only OK keeps it, as the second dialog shows.
        QTest::keyClicks(dialog.CBRunParms, "first");
        dialog.BtnOk->click();
    }
    TFrmRunParams dialog(main.get());
    dialog.show();
    ASSERT_EQ(dialog.CBRunParms->count(), 1);
    EXPECT_EQ(dialog.CBRunParms->currentText(), "first");
    dialog.CBRunParms->clearEditText();
    QTest::keyClicks(dialog.CBRunParms, "typed");
    // Typing alone adds no entry, and Cancel leaves the list with just the entry kept by OK.
    EXPECT_EQ(dialog.CBRunParms->count(), 1) << "typing adds no entry";
    dialog.BtnCancel->click();
    TFrmRunParams again(main.get());
    EXPECT_EQ(again.CBRunParms->count(), 1);
    EXPECT_EQ(again.CBRunParms->itemText(0), "first");
}

}  // namespace

namespace {

TEST_F(MainWindowCommandsTest, BatchProjectTestFormatsEveryProjectBelowTheFolder) {
    // Projects at two depths show that the search goes into subfolders.
    ASSERT_TRUE(QDir(folder.path()).mkpath("sub/deeper"));
    write("First.dpr", "program First;\nbegin\nend.\n");
    write("sub/deeper/Second.dpr", "program Second;\nbegin\nend.\n");
    // The input answer is the folder to search.
    dialogs.answerInput(folder.path());
    EXPECT_EQ(main->ProcessCommand("wickam -bp"), "");
    // Each formatted project joins the reopen list, newest first, so Second.dpr, handled after
    // First.dpr, is &0.
    EXPECT_EQ(reopenCaptions(),
              (QStringList{"&0 " + path("sub/deeper/Second.dpr"), "&1 " + path("First.dpr"), "-"}));
    // TakeProjects has to be off again once the batch is done.
    EXPECT_FALSE(main->Settings.TakeProjects) << "the setting is given back";
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

}  // namespace

namespace {

TEST_F(MainWindowCommandsTest, TheDictionaryWindowsAreReachedFromTheMenu) {
    // The Identifiers item opens the symbol window.
    main->Menu.item("Identifiers1")->trigger();
    EXPECT_TRUE(FrmEditSymbols()->isVisible());
    FrmEditSymbols()->close();
    // A second main window built afterwards must enable LearnIdentifiers as soon as a file is
    // shown.
    TFrmMainWickamNormal fresh;
    fresh.SetSourceViewer(&viewer);
    viewer.ShowFile(write("a.pas", "unit a;\ninterface\nimplementation\nend.\n"));
    fresh.UpdateMenuState();
    EXPECT_TRUE(fresh.Menu.item("LearnIdentifiers1")->isEnabled())
        << "the dictionary's learn dialog is there from the start";
}

}  // namespace
