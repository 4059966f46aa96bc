/*
 * Tests the normal-mode main window from the outside: its menu, its defaults on first start, the
 * settings it reads at creation and writes at destruction, language switching, the options dialog,
 * command processing and formatting files in place. The fixture deletes the settings file before
 * and after each test and points WK_RUNTIME_DIR at a temporary folder, so each test starts from
 * defaults. The language is reset and the old variable restored afterwards. Scripted
 * implementations of the options editor, the dialogs and the other instance's message receiver let
 * the tests drive the window without user input and see what it asked for.
 */
#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include "engine/Utilities.h"
#include "platform/MessageEndpoint.h"
#include "platform/QSettingsStore.h"
#include "platform/RequestQueue.h"
#include "shell/core/Language.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/shell/MainWindow.h"

namespace {

// Each test starts without stored settings and with a runtime folder of its own.
class MainWindowTest : public ::testing::Test {
  protected:
    // The old WK_RUNTIME_DIR is captured in the initializer, before the body overwrites it, so the
    // destructor can put it back.
    MainWindowTest() : oldRuntime_(qgetenv("WK_RUNTIME_DIR")) {
        QFile::remove(settingsFile());
        qputenv("WK_RUNTIME_DIR", (folder_.path() + "/run").toLocal8Bit());
    }
    // The language is reset here because the switch keeps its state in the process after the
    // window is gone; the settings file is removed again because destroying a window writes it.
    ~MainWindowTest() override {
        qputenv("WK_RUNTIME_DIR", oldRuntime_);
        LanguageSwitch().setLanguage(0);
        QFile::remove(settingsFile());
    }

    // QSettings derives the path from the organization and application names; the window's stored
    // values are read from and written to this same file, which the settings tests depend on.
    static QString settingsFile() { return QSettings("quorvan", "wickam").fileName(); }
    // A new store is built on each call, so a read after a window has been destroyed sees what
    // that window wrote.
    static TQSettingsStore stored() { return TQSettingsStore(settingsFile(), {}); }
    // The file lands in the test's temporary folder and its full path is returned; a failed open
    // is reported as a test failure, but the name is still returned.
    QString writeFile(const QString& name, const QByteArray& content) const {
        QFile file(folder_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

  private:
    // folder_ is built before the constructor body runs, which lets the body use folder_.path();
    // the folder is deleted with the fixture.
    QTemporaryDir folder_;
    QByteArray oldRuntime_;
};

TEST_F(MainWindowTest, EveryMenuCommandHasItsOwnKeyAndOnlyWorkingCommandsAreEnabled) {
    TFrmMainWickamNormal window;
    QSet<QString> keys;
    for (QAction* action : window.Menu.Items) {
        const QString key = action->shortcut().toString();
        // Commands without a shortcut are skipped, so only keys that are actually bound must be
        // unique.
        if (key.isEmpty()) continue;
        EXPECT_FALSE(keys.contains(key)) << key.toStdString() << " is given twice";
        keys.insert(key);
    }
    EXPECT_EQ(window.Menu.item("Format1")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(window.Menu.item("BuildAllRun1")->shortcut().isEmpty());
    // Setup1 counts as disabled here because no options editor has been set; the options test
    // enables it through SetOptionsEditor.
    for (const char* later :
         {"Format1", "Instrument1", "CloseAll1", "Tutorials1", "PasteAs1", "Setup1", "BugReport1"})
        EXPECT_FALSE(window.Menu.item(later)->isEnabled()) << later;
    for (const char* working : {"Open1", "Exit1", "Errors1", "English1", "German1", "About1",
                                "Index1", "StatusWindow1", "CheckUpdate1", "Language1", "Web1"})
        EXPECT_TRUE(window.Menu.item(working)->isEnabled()) << working;
}

TEST_F(MainWindowTest, AFirstStartHasTheMainFormsEngineSettingsAndNoProject) {
    TFrmMainWickamNormal window;
    EXPECT_EQ(window.PasPPrint1.Options.IndentSize, 2);
    EXPECT_EQ(window.PasPPrint1.Options.Pascal_word_style, rw_lower);
    EXPECT_FALSE(window.PasPPrint1.Options.ArrangeDecls);
    EXPECT_EQ(window.windowTitle(), "(no project)");
    EXPECT_EQ(window.Settings.AllRules.size(), 8u);
}

// Each scope ends before the next step, so the store is destroyed before the window reads it and
// the window is destroyed, writing its settings, before the final reads.
TEST_F(MainWindowTest, SettingsAreReadAtCreationAndWrittenAtDestruction) {
    {
        TQSettingsStore settings = stored();
        settings.WriteInteger("ProfilerRes", 3);
        settings.WriteInteger("ZipDFM", 0);
        settings.WriteInteger("IndentSize", 6);
        settings.WriteInteger("Anomalies4", 1);
        settings.WriteString("ExcludeUnits", " sysutils ");
    }
    {
        TFrmMainWickamNormal window;
        EXPECT_EQ(window.Settings.ProfilerRes, 3);
        // The scope check reads the stored anomaly set and excluded units.
        EXPECT_TRUE(window.PasPPrint1.Anomalies.test(4));
        EXPECT_EQ(::ExcludeUnits, " sysutils ");
        EXPECT_FALSE(window.Settings.ZipDFM);
        EXPECT_EQ(window.PasPPrint1.Options.IndentSize, 6);
        window.Settings.ShowComp = true;
        window.PasPPrint1.Options.Columns = 100;
    }
    const TQSettingsStore settings = stored();
    EXPECT_EQ(settings.ReadInteger("ShowComp"), 1);
    EXPECT_EQ(settings.ReadInteger("Columns"), 100);
    EXPECT_EQ(settings.ReadInteger("ProfilerRes"), 3);
    // Besides the changed values, destruction also records the program file under "Installed".
    EXPECT_EQ(settings.ReadString("Installed"), ProgramFile());
}

TEST_F(MainWindowTest, TheLanguageSwitchChangesTheWindowAndSurvivesARestart) {
    {
        TFrmMainWickamNormal window;
        window.German1Click();
        EXPECT_EQ(window.Menu.Menus.value("File1")->title(), "&Datei");
        EXPECT_EQ(window.Menu.item("Exit1")->text(), "&Beenden");
        EXPECT_EQ(window.windowTitle(), "(kein Projekt)");
        EXPECT_TRUE(window.Menu.item("German1")->isChecked());
        EXPECT_FALSE(window.Menu.item("English1")->isChecked());
        EXPECT_EQ(window.PasPPrint1.LabelLanguage, 1);
    }
    // The in-process language is set back to English so the restarted window can only be German if
    // it takes the language from the stored settings.
    LanguageSwitch().setLanguage(0);
    TFrmMainWickamNormal restarted;
    EXPECT_EQ(LanguageSwitch().current(), 1);
    EXPECT_EQ(restarted.Menu.Menus.value("File1")->title(), "&Datei");
    restarted.English1Click();
    EXPECT_EQ(restarted.Menu.Menus.value("File1")->title(), "&File");
}

// The options dialog, scripted: it changes what it is given and confirms, or cancels.
class TScriptedOptions : public IOptionsEditor {
  public:
    explicit TScriptedOptions(bool confirm) : confirm_(confirm) {}
    // Edit records the page it was asked for and always changes the same three values. Its return
    // value decides whether the window accepts them.
    bool Edit(TOptionsTransfer& values, std::optional<int> page) override {
        Page = page;
        values.Engine.IndentSize = 4;
        values.ZipDFM = false;
        // The window keeps only the first eight of these ten characters, giving "abcdefgh".
        values.UserNameShort = "abcdefghij";
        return confirm_;
    }
    std::optional<int> Page;

  private:
    bool confirm_;
};

// The other mode's main window, played by this process.
class TOtherInstance : public IMessageReceiver {
  public:
    // Only synchronize is counted; every other message is answered with a default or ignored.
    TMessageReply arguments(qint64, const QByteArray&) override { return {}; }
    void synchronize() override { ++Synchronized; }
    void close() override {}
    bool show(qint64) override { return false; }
    void requestFailed(const QString&) override {}
    int Synchronized = 0;
};

TEST_F(MainWindowTest, ConfirmedOptionsAreSavedAtOnceAndTheOtherInstanceIsTold) {
    TRequestQueue queue;
    TOtherInstance other;
    // The endpoint under this name receives the window's notification in place of the other mode's
    // window.
    TMessageEndpoint server("TFrmMainWickam", "server", other, queue);
    TFrmMainWickamNormal window;
    TScriptedOptions options(true);
    window.SetOptionsEditor(&options);
    EXPECT_TRUE(window.Menu.item("Setup1")->isEnabled());

    window.Setup1Click(2);
    EXPECT_EQ(options.Page, 2);
    EXPECT_EQ(window.PasPPrint1.Options.IndentSize, 4);
    EXPECT_FALSE(window.Settings.ZipDFM);
    EXPECT_EQ(window.Settings.UserNameShort, "abcdefgh");
    EXPECT_EQ(stored().ReadInteger("IndentSize"), 4) << "engine options are saved at once";
    // IndentSize is stored at once, but ZipDFM is still absent because shell values are only
    // written when the window is destroyed.
    EXPECT_EQ(stored().ReadInteger("ZipDFM"), std::nullopt) << "shell values only at exit";
    // The notification travels through the message endpoint and is not delivered synchronously, so
    // events are pumped in 20 ms slices for at most 30 s until synchronize has arrived.
    const QDeadlineTimer deadline(30000);
    while (other.Synchronized == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(other.Synchronized, 1);
}

TEST_F(MainWindowTest, CancelledOptionsChangeNothing) {
    TFrmMainWickamNormal window;
    TScriptedOptions options(false);
    window.SetOptionsEditor(&options);
    // Without an argument no page is chosen. The editor still changes its values, but because it
    // returns false the defaults remain: IndentSize 2 and ZipDFM true.
    window.Setup1Click();
    EXPECT_EQ(window.PasPPrint1.Options.IndentSize, 2);
    EXPECT_TRUE(window.Settings.ZipDFM);
}

TEST_F(MainWindowTest, CommandsAnswerOrSayTheyAreNotThereYet) {
    TScriptedDialogs dialogs;
    TFrmMainWickamNormal window;
    // -h answers with an empty string and shows the parameter help as a dialog instead.
    EXPECT_EQ(window.ProcessCommand("wickam -h"), "");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, "Commandline Parameters");
    // The reply spells the option in lower case, so "-O" is reported as "-o".
    EXPECT_EQ(window.ProcessCommand("wickam -O"), "Not available yet: -o");
    EXPECT_EQ(window.ProcessCommand("wickam -s"), "Not available yet: -s");
}

TEST_F(MainWindowTest, AMissingFileArgumentIsReported) {
    TScriptedDialogs dialogs;
    TFrmMainWickamNormal window;
    window.ProcessCommand("wickam /nonexistent/gone.pas");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, TScriptedDialogs::TKind::Error);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("/nonexistent/gone.pas"));
}

TEST_F(MainWindowTest, FormattingInPlaceLeavesTheUsersOutputSettingAlone) {
    TFrmMainWickamNormal window;
    window.PasPPrint1.Options.OverwritePAS = false;
    const QString file = writeFile("a.pas", "unit a; interface implementation end.");
    try {
        // The call sets the engine to overwrite the file while it runs; the check below shows the
        // earlier value is back even when the call throws.
        window.FormatFileInPlace(file.toStdString());
    } catch (const std::logic_error&) {
        // An engine without a grammar refuses; the setting must be restored all the same.
    }
    EXPECT_FALSE(window.PasPPrint1.Options.OverwritePAS);
    // An empty path is refused with a message instead of an exception.
    EXPECT_EQ(window.FormatFileInPlace(""), "Nothing formatted: the command names no file.");
}

// A server formats file after file in place: the error list holds the lines
// of the last request, as many as the first request of the same file gave.
TEST_F(MainWindowTest, EachFormatInPlaceListsOnlyItsOwnErrors) {
    TFrmMainWickamNormal window;
    const QString broken = writeFile("broken.pas",
                                     "unit broken; interface procedure P; implementation\n"
                                     "procedure P; begin if then ; end; end.");
    // Reads the error list's rows as text, in order.
    const auto errorLines = [] {
        QStringList lines;
        for (int row = 0; row < FrmErrors()->LBErrors->count(); ++row)
            lines << FrmErrors()->LBErrors->item(row)->text();
        return lines;
    };
    // This line from an earlier command must be gone after the request, which shows each request
    // clears the list first.
    FrmErrors()->addLine("a line of an earlier command");
    const std::string answer = window.FormatFileInPlace(broken.toStdString());
    EXPECT_TRUE(answer.find("was not formatted") != std::string::npos) << answer;
    const QStringList first = errorLines();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_FALSE(first.contains("a line of an earlier command"));
    // The same broken file is formatted three more times, and the answer and the listed lines must
    // match the first run exactly, so errors never pile up across requests.
    for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(window.FormatFileInPlace(broken.toStdString()), answer);
        EXPECT_EQ(errorLines(), first) << "request " << again + 2;
    }
}

}  // namespace
