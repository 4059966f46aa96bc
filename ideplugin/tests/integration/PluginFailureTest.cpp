// The plug-in against a stand-in server (FakeServer.cpp) and a missing
// installation: what is sent, what a reply may and may not do, and every
// failure the user is told of.

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>

#include "ideplugin/host/HostIde.h"
#include "ideplugin/tests/support/HostSession.h"

namespace {

// The messages the plug-in shows, as whole transcript lines; the tests match lines against these
// exactly.
const QString kFocusMessage =
    "MessageBox(\"A Pascal source must have the focus!\", \"Brindlewick\", 17) -> 1";
const QString kNotFoundMessage =
    "MessageBox(\"ERROR: Brindlewick Server not found!\", \"Brindlewick\", 17) -> 1";
const QString kInstallationMessage =
    "MessageBox(\"Cannot find Brindlewick installation. Please reinstall.\", \"Brindlewick\", "
    "17) -> 1";

// Each test runs with Installed pointing at the fake server, its log in the sandbox and
// WK_FAKE_SERVER_WINDOW set to 42; each test picks the fake server's behaviour through
// WK_FAKE_SERVER.
class PluginFailure : public ::testing::Test {
  protected:
    void SetUp() override { SetInstalled(Sandbox, FakeServerFolder(Sandbox) + "/wickam"); }
    void TearDown() override { KillWindowProcesses(); }

    QString Program() const { return Sandbox.root() + "/fake/wickam"; }
    QStringList ServerLog() const {
        return QString::fromUtf8(ContentOf(LogFile)).split('\n', Qt::SkipEmptyParts);
    }

    // Sandbox must stay declared first: LogFile is built from its root during member
    // initialisation, and Log is built from LogFile.
    TWickamSandbox Sandbox;
    QString LogFile = Sandbox.root() + "/fake.log";
    TEnvironmentValue Log{"WK_FAKE_SERVER_LOG", LogFile};
    // Matches the reply "42" in the Nassi chart test, whose show is logged with 1, while "77" is
    // logged with 0.
    TEnvironmentValue Owned{"WK_FAKE_SERVER_WINDOW", "42"};
};

TEST_F(PluginFailure, OnlyAPascalSourceIsSavedAndSent) {
    const TEnvironmentValue mode("WK_FAKE_SERVER", "reply");
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink7));
    // None of these is a Pascal source: "pas" has the letters but no extension, so every click
    // stops at the focus message before any save.
    for (const QString name : {"Form.dfm", "Notes.txt", "pas"}) {
        const QString file = Sandbox.writeFile(name, "object Form1: TForm1 end");
        ASSERT_TRUE(session.Do("file " + file));
        for (const QString item : {"WKItemF", "WKItemN"}) {
            SCOPED_TRACE((name + " " + item).toStdString());
            ASSERT_TRUE(session.Do("click " + item));
            // Three lines only: no SaveFile, no cursor change and no server call follow the
            // refusal.
            EXPECT_EQ(session.LinesOf("click " + item),
                      (QStringList{"RegisterCursor(1, 16x16)",
                                   "GetCurrentFile() -> \"" + file + '"', kFocusMessage}));
        }
    }
    // A quote in the name would end the name early on the server's side and
    // let the rest pass for options.
    const QString quoted = Sandbox.writeFile("a\" -o \"b.pas", "unit b;");
    ASSERT_TRUE(session.Do("file " + quoted));
    ASSERT_TRUE(session.Do("click WKItemF"));
    // The refusal is the last line, so the quote is caught before anything is sent; the log check
    // at the end confirms that no command line went out.
    EXPECT_EQ(session.LinesOf("click WKItemF").last(),
              "MessageBox(" +
                  Quoted("The file name holds a double quote, which a command line to the server "
                         "cannot carry: " +
                         quoted) +
                  ", \"Brindlewick\", 17) -> 1");

    ASSERT_TRUE(session.Do("file " + Sandbox.writeFile("Unit1.pas", "unit Unit1;")));
    // The host's next SaveFile returns false; the command must stop right after it, with no
    // message box and no server call.
    ASSERT_TRUE(session.Do("fail-next-save"));
    ASSERT_TRUE(session.Do("click WKItemF"));
    const QStringList lines = session.LinesOf("click WKItemF");
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), "SaveFile(\"" + Sandbox.workFolder() + "/Unit1.pas\") -> false")
        << "a failed save ends the command silently";
    ASSERT_TRUE(session.Do("unload"));
    // Covers the whole test: the refused names, the quoted name and the failed save never reached
    // the server.
    EXPECT_EQ(ServerLog(), QStringList{"close"}) << "nothing was sent but the close";
}

TEST_F(PluginFailure, TheCommandLinesKeepTheirShape) {
    const TEnvironmentValue mode("WK_FAKE_SERVER", "reply");
    const QString file = Sandbox.writeFile("My Unit.pas", "unit MyUnit;");
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink3));
    ASSERT_TRUE(session.Do("file " + file));
    ASSERT_TRUE(session.Do("click WKItemF"));
    ASSERT_TRUE(session.Do("click WKItemN"));
    ASSERT_TRUE(session.Do("click WKItemS"));
    ASSERT_TRUE(session.Do("unload"));
    // With "My Unit.pas", the quotes keep the space inside one argument, so Format and Nassi log 4
    // arguments (program, -srv, the option, the file) and Setup's -o logs 3.
    const QString server = '"' + Program() + "\" -srv";
    EXPECT_EQ(ServerLog(), (QStringList{
                               "arguments 4 " + server + " -f \"" + file + '"',
                               "show 0 0",
                               "arguments 4 " + server + " -s \"" + file + '"',
                               "show 0 0",
                               "arguments 3 " + server + " -o",
                               "close",
                           }));
}

TEST_F(PluginFailure, ANassiChartReplyShowsOnlyAWindowOfTheServer) {
    struct TReplyCase {
        const char* reply;
        QStringList shows;  // the show requests after the command line
        bool toldTheUser;   // the reply is shown in a box
    };
    // The fake server sends back each reply: "42" equals WK_FAKE_SERVER_WINDOW and is shown with
    // 1, "77" is shown with 0, "12x" is no number and reaches the user as a message, and an empty
    // reply is dropped without a word.
    const TReplyCase cases[] = {
        {"42", {"show 42 1"}, false},
        {"77", {"show 77 0"}, false},
        {"12x", {}, true},
        {"", {}, false},
    };
    const QString file = Sandbox.writeFile("Unit1.pas", "unit Unit1;");
    for (const TReplyCase& replyCase : cases) {
        SCOPED_TRACE(replyCase.reply);
        // A fresh log and a fresh session for each case, so the log checks below see only this
        // case.
        QFile::remove(LogFile);
        const TEnvironmentValue mode("WK_FAKE_SERVER", "reply");
        const TEnvironmentValue reply("WK_FAKE_SERVER_REPLY", QString(replyCase.reply));
        THostSession session(Sandbox);
        ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink5));
        ASSERT_TRUE(session.Do("file " + file));
        ASSERT_TRUE(session.Do("click WKItemN"));
        const QStringList lines = session.LinesOf("click WKItemN");
        // Counts message boxes whose text is the reply itself; only "12x" may produce one.
        EXPECT_EQ(lines.filter("MessageBox(\"" + QString(replyCase.reply) + "\"").size(),
                  replyCase.toldTheUser ? 1 : 0)
            << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.last().startsWith("ReloadFile(")) << "the IDE keeps its focus as it was";
        ASSERT_TRUE(session.Do("unload"));
        const QStringList log = ServerLog();
        ASSERT_GE(log.size(), 3);
        // Skips the first two entries and the final close, leaving only the show requests the
        // reply caused; for "42", a log of four entries leaves {"show 42 1"}.
        EXPECT_EQ(log.mid(2, log.size() - 3), replyCase.shows) << log.join('\n').toStdString();
        EXPECT_EQ(log.last(), "close");
    }
}

TEST_F(PluginFailure, AServerThatEndsBeforeReplyingIsNotTakenForSuccess) {
    const TEnvironmentValue mode("WK_FAKE_SERVER", "die");
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink7));
    ASSERT_TRUE(session.Do("file " + Sandbox.writeFile("Unit1.pas", "unit Unit1;")));
    ASSERT_TRUE(session.Do("click WKItemF"));
    const QStringList lines = session.LinesOf("click WKItemF");
    // The fake server exits without answering; the plug-in must report that the server was not
    // found rather than reload.
    EXPECT_EQ(lines.filter(kNotFoundMessage).size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter("ReloadFile").isEmpty()) << "nothing is reloaded";
    EXPECT_EQ(ServerLog().size(), 1) << "the command line reached the server";
}

TEST_F(PluginFailure, WithoutTheProgramLoadingAddsNoMenu) {
    QDir(Sandbox.root()).mkpath("empty");
    // Installed names a program in an empty folder, so loading finds no program.
    SetInstalled(Sandbox, Sandbox.root() + "/empty/wickam");
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink4));
    const QStringList lines = session.Transcript();
    EXPECT_EQ(lines.filter(kInstallationMessage).size(), 1);
    EXPECT_TRUE(lines.filter("InsertItem").isEmpty()) << lines.join('\n').toStdString();
    ASSERT_TRUE(session.Do("click WKItemF"));
    // The host reports that no such item exists, because the menu was never inserted.
    EXPECT_EQ(session.LinesOf("click WKItemF"), QStringList{"! no menu item WKItemF"});
}

TEST_F(PluginFailure, AServerThatNeverOpensItsWindowIsReportedAfterTheWait) {
    // The fake server takes the command but never opens its window, so the plug-in waits out its
    // whole wait.
    const TEnvironmentValue mode("WK_FAKE_SERVER", "silent");
    THostSession session(Sandbox);
    ASSERT_TRUE(session.Do(QString("load ") + WK_PLUGIN_idelink7));
    ASSERT_TRUE(session.Do("file " + Sandbox.writeFile("Unit1.pas", "unit Unit1;")));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(session.Do("click WKItemF"));
    // 15 * 500 - 100 is 7400 ms, so the click may not return before that.
    EXPECT_GE(clock.elapsed(), 15 * 500 - 100) << "the wait took its full length";
    const QStringList lines = session.LinesOf("click WKItemF");
    EXPECT_EQ(lines.filter(kNotFoundMessage).size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter("ReloadFile").isEmpty());
}

}  // namespace
