// The plug-in end to end: idehost loads a plug-in library, the plug-in starts
// the real server ("wickam -srv", offscreen, in a sandbox of its own per test)
// and hands it the host's current file; the host reloads what the server wrote.
// What the server writes is held against the text the engine gives for a copy
// of the file, asked of the same server by a second start of the program.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "ideplugin/tests/support/HostSession.h"
#include "platform/MessageClient.h"
#include "platform/WindowRegistry.h"

namespace {

const QString kServer = "TFrmMainWickam";
const QString kMonitor = "TFrmMonitorBrindlewick";

const QByteArray kUnit =
    "unit Crowded; interface procedure P; implementation procedure P;"
    " begin if true then P; end; end.";
const QByteArray kProgram = "program Tiny; begin if true then writeln('x'); end.";
const QByteArray kInclude = "begin if true then Q; end.";
// Older sources are Latin-1; the editor's save before the hand-over must give
// back their bytes, as it does a byte-order mark.
const QByteArray kLatin1Unit =
    "unit Umlaut; { Gr\xF6\xDF"
    "e } interface const S = 'M\xFCnchen'; implementation end.";
const QByteArray kBomUnit = "\xEF\xBB\xBFunit Marked; interface implementation begin end.";

// The steps of a command with `file`, after the click, until the server answered.
QStringList stepsUntilAnswered(const QString& file) {
    const QString quoted = '"' + file + '"';
    return {
        "RegisterCursor(1, 16x16)",         "GetCurrentFile() -> " + quoted,
        "SaveFile(" + quoted + ") -> true", "SetScreenCursor(1)",
        "GetForegroundWindow() -> 2",       "SetScreenCursor(0)",
    };
}

// The host reloads `file`, which holds `characters` now.
QString reloadStep(const QString& file, qsizetype characters) {
    return "ReloadFile(\"" + file + "\") -> true (" + QString::number(characters) + " characters)";
}

// The characters an editor holds for `bytes`: UTF-8 with its byte-order mark
// as one character, else Latin-1, one character per byte.
qsizetype editorCharacters(const QByteArray& bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = utf8(bytes);
    return utf8.hasError() ? bytes.size() : text.size();
}

// The steps of a Format that went well, after the click.
QStringList formatSteps(const QString& file) {
    return stepsUntilAnswered(file)
           << reloadStep(file, editorCharacters(ContentOf(file))) << "SetForegroundWindow(2)";
}

class PluginServer : public ::testing::Test {
  protected:
    void SetUp() override { SetInstalled(Sandbox, WK_WICKAM_BINARY); }
    void TearDown() override { KillWindowProcesses(); }

    // The text the running server's engine gives for `content` saved as
    // `name`, through a second start of the program that forwards "-f".
    QByteArray EngineText(const QString& name, const QByteArray& content) {
        const QString folder = Sandbox.root() + "/oracle";
        QDir().mkpath(folder);
        const QString copy = folder + "/" + name;
        QFile file(copy);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const TWickamRun run = runWickam({"-srv", "-f", copy});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_EQ(run.output, "") << "the server formatted the copy";
        return ContentOf(copy);
    }

    void ExpectFormatted(THostSession& session, const QString& file, const QByteArray& before) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(session.Do("file " + file));
        ASSERT_TRUE(session.Do("click WKItemF"));
        const QByteArray after = ContentOf(file);
        EXPECT_NE(after, before) << "the file was reformatted";
        EXPECT_EQ(after, EngineText(QFileInfo(file).fileName(), before));
        EXPECT_EQ(session.LinesOf("click WKItemF"), formatSteps(file));
        const QString dump = Sandbox.root() + "/editor.txt";
        ASSERT_TRUE(session.Do("dump " + dump));
        EXPECT_EQ(ContentOf(dump), after) << "the editor holds what is on disk";
    }

    TWickamSandbox Sandbox;
};

TEST_F(PluginServer, LoadingStartsTheServerAndAddsTheSubmenuUnloadingClosesIt) {
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink7));
    EXPECT_TRUE(WaitForWindow(kServer, true));
    EXPECT_TRUE(WaitForWindow(kMonitor, true));
    const QStringList expected{
        "GetParentHandle() -> 1",
        "GetMainMenu() -> main menu",
        "FindMenuItem(\"ToolsGalleryItem\") -> item \"ToolsGalleryItem\"",
        "GetParent() on item \"ToolsGalleryItem\" -> item \"ToolsMenu\"",
        "GetIndex() on item \"ToolsGalleryItem\" -> 1",
        "InsertItem(2, \"&Wickam\", \"WKItemMain\", \"\", \"\", 0, 0, 3, none) on item "
        "\"ToolsMenu\" -> item \"WKItemMain\"",
        "InsertItem(0, \"&Format\", \"WKItemF\", \"\", \"Ctrl+Shift+F\", 0, 0, 3, handler) on "
        "item \"WKItemMain\" -> item \"WKItemF\"",
        "InsertItem(0, \"&Nassi Chart\", \"WKItemN\", \"\", \"Ctrl+Shift+N\", 0, 0, 3, handler) "
        "on item \"WKItemMain\" -> item \"WKItemN\"",
        "InsertItem(0, \"&Setup\", \"WKItemS\", \"\", \"\", 0, 0, 3, handler) on item "
        "\"WKItemMain\" -> item \"WKItemS\"",
        "Release() on item \"ToolsMenu\"",
        "Release() on item \"ToolsGalleryItem\"",
        "Release() on main menu",
        "RegisterExpert(\"Brindlewick Expert\")",
        "INITEXPERT0017(tool services) -> true",
    };
    EXPECT_EQ(session.LinesOf(QString("load ") + WK_PLUGIN_idelink7), expected);

    ASSERT_TRUE(session.Do("unload"));
    EXPECT_EQ(session.LinesOf("unload"),
              (QStringList{"Release() on item \"WKItemN\"", "Release() on item \"WKItemF\"",
                           "Release() on item \"WKItemS\"", "Release() on item \"WKItemMain\""}));
    EXPECT_TRUE(WaitForWindow(kServer, false)) << "unloading closed the server";
    EXPECT_TRUE(WaitForWindow(kMonitor, false));
    EXPECT_EQ(session.Finish(), 0);
}

TEST_F(PluginServer, EachLibraryRunsAScriptFileAgainstTheServer) {
    const QString file = Sandbox.writeFile("Crowded.pas", kUnit);
    for (const QString plugin :
         {WK_PLUGIN_idelink7, WK_PLUGIN_idelink5, WK_PLUGIN_idelink4, WK_PLUGIN_idelink3}) {
        SCOPED_TRACE(plugin.toStdString());
        QFile::remove(file);
        Sandbox.writeFile("Crowded.pas", kUnit);
        const QString script = Sandbox.root() + "/script.txt";
        QFile scriptFile(script);
        ASSERT_TRUE(scriptFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        scriptFile.write(
            ("# Format once\nload " + plugin + "\nfile " + file + "\nclick WKItemF\nunload\n")
                .toUtf8());
        scriptFile.close();
        const QString transcript = Sandbox.root() + "/script-transcript.txt";
        QProcess host;
        host.start(WK_IDEHOST_BINARY, {"--script", script, "--transcript", transcript});
        ASSERT_TRUE(host.waitForFinished(60000));
        EXPECT_EQ(host.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(ContentOf(transcript)).split('\n');
        EXPECT_TRUE(lines.contains("INITEXPERT0017(tool services) -> true"));
        EXPECT_TRUE(lines.contains("SaveFile(\"" + file + "\") -> true"));
        EXPECT_NE(ContentOf(file), kUnit) << "formatted";
        EXPECT_TRUE(WaitForWindow(kServer, false));
    }
}

TEST_F(PluginServer, FormatReformatsAUnitAnIncludeFileAndAProjectFile) {
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink5));
    ExpectFormatted(session, Sandbox.writeFile("Crowded.pas", kUnit), kUnit);
    ExpectFormatted(session, Sandbox.writeFile("Tiny.dpr", kProgram), kProgram);
    ExpectFormatted(session, Sandbox.writeFile("Body.INC", kInclude), kInclude);
    ExpectFormatted(session, Sandbox.writeFile("Umlaut.pas", kLatin1Unit), kLatin1Unit);
    ExpectFormatted(session, Sandbox.writeFile("Marked.pas", kBomUnit), kBomUnit);
}

TEST_F(PluginServer, AFileWithAPathOfMoreThan600CharactersIsFormatted) {
    QString folder = Sandbox.workFolder();
    while (folder.size() < 620)
        folder += "/" + QString(60, 'd');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/Crowded.pas";
    QFile unit(file);
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.write(kUnit);
    unit.close();
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink4));
    ExpectFormatted(session, file, kUnit);
}

TEST_F(PluginServer, TheFirstFormatAfterTheServerWentAwayStartsItAgain) {
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink3));
    ASSERT_TRUE(WaitForWindow(kServer, true));
    KillWindowProcesses();
    ASSERT_TRUE(WaitForWindow(kServer, false));
    ExpectFormatted(session, Sandbox.writeFile("Crowded.pas", kUnit), kUnit);
}

TEST_F(PluginServer, NassiChartShowsTheServersChartWindow) {
    // The server gets a display of its own, where its chart window can be seen.
    TVirtualDisplay display;
    if (!display.Running()) GTEST_SKIP() << "Xvfb did not start";
    const QString file = Sandbox.writeFile("Crowded.pas", kUnit);
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink7));
    ASSERT_TRUE(session.Do("file " + file));
    ASSERT_TRUE(session.Do("click WKItemN"));
    EXPECT_EQ(session.LinesOf("click WKItemN"), stepsUntilAnswered(file)
                                                    << reloadStep(file, kUnit.size()))
        << "the answer was the chart window's id: no message, and the file is reloaded";
    EXPECT_FALSE(display.WaitForWindowTitled("Structograms").isEmpty());
    EXPECT_EQ(ContentOf(file), kUnit) << "the chart command formats nothing";

    // The same request from a second start prints the id, which the server's
    // show request raises; an id it never gave is refused.
    const TWickamRun run = runWickam({"-srv", "-s", file});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    bool isNumber = false;
    const qint64 id = run.output.trimmed().toLongLong(&isNumber);
    ASSERT_TRUE(isNumber && id > 0) << run.output.toStdString();
    const std::optional<TWindowInfo> server = TWindowRegistry::findWindow(kServer);
    ASSERT_TRUE(server);
    EXPECT_EQ(TMessageClient::sendMessage(*server, TMessageKind::Show, id).reply.result, 1);
    EXPECT_EQ(TMessageClient::sendMessage(*server, TMessageKind::Show, id + 1).reply.result, 0);
    ASSERT_TRUE(session.Do("unload"));
    EXPECT_TRUE(WaitForWindow(kServer, false));
}

TEST_F(PluginServer, SetupOpensTheServersOptionsDialog) {
    // The server gets a display of its own, where the dialog can be seen.
    TVirtualDisplay display;
    if (!display.Running()) GTEST_SKIP() << "Xvfb did not start";
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink7));
    session.Send("click WKItemS");
    const QString dialog = display.WaitForWindowTitled("Options");
    ASSERT_FALSE(dialog.isEmpty()) << "the options dialog opened";
    EXPECT_TRUE(display.PressKey(dialog, "Escape"));
    ASSERT_TRUE(session.WaitDone()) << "the command ended when the dialog closed";
    EXPECT_EQ(session.LinesOf("click WKItemS"), (QStringList{
                                                    "RegisterCursor(1, 16x16)",
                                                    "SetScreenCursor(1)",
                                                    "GetForegroundWindow() -> 2",
                                                    "SetScreenCursor(0)",
                                                    "SetForegroundWindow(2)",
                                                }))
        << "nothing is reloaded, and the focus goes back where it was";
    ASSERT_TRUE(session.Do("unload"));
    EXPECT_TRUE(WaitForWindow("TFrmMainWickam", false));
}

TEST_F(PluginServer, AServerThatCannotBeStartedAgainIsReportedAtTheCommand) {
    // The program goes away while its server runs; then the server ends too.
    const QString folder = Sandbox.root() + "/installed";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(WK_WICKAM_BINARY, folder + "/wickam"));
    SetInstalled(Sandbox, folder + "/wickam");
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink7));
    ASSERT_TRUE(WaitForWindow(kServer, true));
    QFile::remove(folder + "/wickam");
    KillWindowProcesses();
    ASSERT_TRUE(WaitForWindow(kServer, false));
    const QString file = Sandbox.writeFile("Crowded.pas", kUnit);
    ASSERT_TRUE(session.Do("file " + file));
    ASSERT_TRUE(session.Do("click WKItemF"));
    const QStringList lines = session.LinesOf("click WKItemF");
    EXPECT_TRUE(
        lines.contains("MessageBox(\"Cannot find Brindlewick installation. Please "
                       "reinstall.\", \"Brindlewick\", 17) -> 1"))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains("ReloadFile"));
}

}  // namespace
