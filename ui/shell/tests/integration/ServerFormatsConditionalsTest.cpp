// The server formats programs whose statements stand in conditional regions
// under the begin/end options a user names on the command line, and the
// compiler is the judge: each configuration that compiled before still
// compiles and prints the same (FPC defined, as fpc has it, and undefined
// with -uFPC). An include file that ends inside an unclosed comment is
// reported, and neither the unit nor the include changes, however often the
// request comes.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "platform/tests/support/WickamProcess.h"

namespace {

const QString kServer = "TFrmMainWickam";

// What `source` prints when compiled with fpc -Mdelphi and `switches` in a
// folder of its own; empty when it does not compile or run.
QByteArray printedBy(const QString& source, const QStringList& switches, const QString& tag) {
    const QString folder = QFileInfo(source).absolutePath() + "/built-" + tag;
    QDir().mkpath(folder);
    QProcess fpc;
    fpc.setWorkingDirectory(folder);
    fpc.start("fpc",
              QStringList{"-Mdelphi", "-v0", "-FE.", "-FU."} + switches + QStringList{source});
    if (!fpc.waitForFinished(120000) || fpc.exitStatus() != QProcess::NormalExit ||
        fpc.exitCode() != 0)
        return {};
    QProcess program;
    program.setWorkingDirectory(folder);
    program.start(folder + "/" + QFileInfo(source).completeBaseName(), {});
    if (!program.waitForFinished(20000)) return {};
    return "exit " + QByteArray::number(program.exitCode()) + "\n" + program.readAll();
}

// Statements that one configuration closes with ";" inside a region and the
// other in another branch, after else, then and a case label; an if whose
// else only one configuration has, after a pair be_remove would take away;
// and a case branch whose pair be_remove takes away, while "&beginend=remove"
// keeps empty statements (the flags a token does not name are off).
const QByteArray kBranches =
    "program branches;\n"
    "var a: Boolean; i: Integer;\n"
    "begin\n"
    "  a := ParamCount = 0;\n"
    "  if not a then writeln(1) else\n"
    "  {$ifdef fpc}\n"
    "  writeln(2);\n"
    "  {$else}\n"
    "  writeln(3);\n"
    "  {$endif}\n"
    "  if a then\n"
    "  {$ifdef fpc}\n"
    "  writeln(4);\n"
    "  {$else}\n"
    "  writeln(5);\n"
    "  {$endif}\n"
    "  for i := 1 to 3 do\n"
    "    case i of\n"
    "      1: {$ifdef fpc} writeln(6); {$else} writeln(7); {$endif}\n"
    "      2: writeln(8);\n"
    "      3: begin writeln(11); end;\n"
    "    end;\n"
    "  if a then begin if ParamCount > 5 then writeln(9) end\n"
    "  {$ifdef fpc}\n"
    "  else writeln(10)\n"
    "  {$endif};\n"
    "end.\n";

TEST(ServerFormatsConditionals, EveryConfigurationStillCompilesAndPrintsTheSame) {
    if (QStandardPaths::findExecutable("fpc").isEmpty()) GTEST_SKIP() << "fpc is not installed.";
    TWickamSandbox sandbox;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    for (const QString& style : {QString("add"), QString("remove")}) {
        SCOPED_TRACE(style.toStdString());
        const QString file = sandbox.writeFile("branches.pas", kBranches);
        const QByteArray withFpc = printedBy(file, {}, "fpc-before");
        const QByteArray withoutFpc = printedBy(file, {"-uFPC"}, "nofpc-before");
        ASSERT_NE(withFpc, QByteArray());
        ASSERT_NE(withoutFpc, QByteArray());
        ASSERT_NE(withFpc, withoutFpc) << "the two configurations differ";

        const TSendOutcome answer =
            sendTo(kServer, TMessageKind::Arguments,
                   "wickam -srv \"&beginend=" + style + "\" \"" + file + "\" -f");
        ASSERT_EQ(answer.delivery, TDelivery::Answered) << answer.error.toStdString();
        EXPECT_EQ(answer.reply.text, "");
        ASSERT_NE(contentOf(file), kBranches) << "the server formatted the file";
        EXPECT_EQ(printedBy(file, {}, "fpc-after"), withFpc) << contentOf(file).toStdString();
        EXPECT_EQ(printedBy(file, {"-uFPC"}, "nofpc-after"), withoutFpc)
            << contentOf(file).toStdString();
    }
}

// A user lists the predefined symbols in the settings file by hand, separated
// by ";" as the options dialog writes them; the server formats the code that
// those symbols select as code and copies the rest as it stands.
TEST(ServerFormatsConditionals, SymbolsListedByHandInTheSettingsFileSelectTheCode) {
    TWickamSandbox sandbox;
    QDir().mkpath(QFileInfo(sandbox.settingsFile()).absolutePath());
    QFile settings(sandbox.settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nPredefSyms=FPC;UNIX;LINUX\n");
    settings.close();
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const QString file = sandbox.writeFile(
        "symbols.pas",
        "program symbols;\nvar a, b: Integer;\nbegin\n{$IFDEF LINUX}\na:=1;\n{$ENDIF}\n"
        "{$IFDEF WIN32}\nb:=2;\n{$ENDIF}\nend.\n");
    const TSendOutcome answer =
        sendTo(kServer, TMessageKind::Arguments, "wickam -srv \"" + file + "\" -f");
    ASSERT_EQ(answer.delivery, TDelivery::Answered) << answer.error.toStdString();
    EXPECT_EQ(answer.reply.text, "");
    const QByteArray formatted = contentOf(file);
    EXPECT_TRUE(formatted.contains("a := 1;"))
        << "LINUX, the last symbol of the line, is defined:\n"
        << formatted.toStdString();
    EXPECT_TRUE(formatted.contains("b:=2;")) << "WIN32 is not:\n" << formatted.toStdString();
}

TEST(ServerFormatsConditionals, AnIncludeEndingInAnUnclosedCommentIsReportedAndLeftAsItIs) {
    TWickamSandbox sandbox;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    for (const QByteArray& includeText : {QByteArray("{"), QByteArray("x := 1;\n(* open\n")}) {
        const QString include = sandbox.writeFile("part.inc", includeText);
        const QByteArray program =
            "program uses_part;\nvar x: Integer;\nbegin\n  {$I part.inc}\nend.\n";
        const QString file = sandbox.writeFile("uses_part.pas", program);
        for (int request = 0; request < 2; ++request) {
            const TSendOutcome answer =
                sendTo(kServer, TMessageKind::Arguments, "wickam -srv -f \"" + file + "\"");
            ASSERT_EQ(answer.delivery, TDelivery::Answered) << answer.error.toStdString();
            EXPECT_TRUE(answer.reply.text.startsWith(file + " was not formatted"))
                << answer.reply.text.toStdString();
            EXPECT_TRUE(answer.reply.text.contains("First error: " + include + ", "))
                << answer.reply.text.toStdString();
            EXPECT_EQ(contentOf(include), includeText);
            EXPECT_EQ(contentOf(file), program);
        }
    }
}

}  // namespace
