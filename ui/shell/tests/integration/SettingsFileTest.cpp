// The user's settings file under the hazards of a shared file, each against
// real instances in a private runtime folder: a FIFO put in its place while
// the server runs, a write-back that does not fit on the disk, two instances
// that change different values, and Booleans typed by hand as words.

#include <sys/stat.h>

#include <cstdio>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "engine/EngineTypes.h"
#include "platform/QSettingsStore.h"
#include "platform/tests/support/WickamProcess.h"

namespace {

const QString& kServer = kServerWindowClass;
const QString& kMonitor = kMonitorWindowClass;
const QString kNormal = QStringLiteral("TFrmMainWickamNormal");

// A bound for an answer that comes at once, with room for a slow machine.
constexpr int kAnswerMilliseconds = 30000;

void writeBytes(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The lines the program itself wrote to standard error (Qt adds notes of its own).
QStringList ownLines(const QString& errors) {
    return errors.split('\n').filter(QRegularExpression("^wickam:"));
}

int closeWindow(const QString& className, TWickamProcess& process) {
    EXPECT_TRUE(process.waitForWindow(className));
    EXPECT_EQ(sendTo(className, TMessageKind::Close).delivery, TDelivery::Answered);
    return process.finish();
}

// The answer of the running server to "-f <file>", waited for a bounded time.
TDelivery formatThroughServer(const QString& file) {
    return sendTo(kServer, TMessageKind::Arguments, "wickam -srv \"" + file + "\" -f",
                  QDeadlineTimer(kAnswerMilliseconds))
        .delivery;
}

// Every line of `lines` stands in `text` as it was written.
void expectLinesKept(const QByteArray& text, const QByteArray& lines) {
    for (const QByteArray& line : lines.split('\n'))
        EXPECT_TRUE(line.isEmpty() || text.split('\n').contains(line))
            << "lost: " << line.toStdString() << "\nin:\n"
            << text.toStdString();
}

// A settings file swapped for a FIFO while the server runs holds no request
// up (reading it would wait for a writer for good); it is left alone with one
// notice, the server keeps the settings it had, and once a regular file is
// back it gets the server's settings without losing a line of its own.
TEST(SettingsFile, AFifoSwappedInWhileTheServerRunsHoldsNothingUpAndIsLeftAlone) {
    TWickamSandbox sandbox;
    const QString file = sandbox.settingsFile();
    const QByteArray mine = "[General]\nIndentSize=5\nUserNameLong=Mine\n\n[Notes]\nKeep=yes\n";
    writeBytes(file, mine);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    ASSERT_TRUE(server.waitForWindow(kMonitor));

    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    const QString unit = sandbox.writeFile("t.pas", kUnformatted);
    ASSERT_EQ(formatThroughServer(unit), TDelivery::Answered) << "the FIFO held the server up";
    // The user's name from the settings goes into the unit's header block.
    EXPECT_TRUE(contentOf(unit).contains("Mine")) << "the server keeps the settings it read:\n"
                                                  << contentOf(unit).toStdString();
    struct stat kind {};
    EXPECT_TRUE(::lstat(QFile::encodeName(file).constData(), &kind) == 0 && S_ISFIFO(kind.st_mode))
        << "the FIFO was left alone";

    ASSERT_EQ(::rename(QFile::encodeName(file + ".away").constData(),
                       QFile::encodeName(file).constData()),
              0);
    EXPECT_EQ(closeWindow(kMonitor, server), 0);
    const QStringList said = ownLines(server.errors());
    ASSERT_EQ(said.size(), 1) << server.errors().toStdString();
    EXPECT_TRUE(said.front().startsWith("wickam: The settings file " + file + " is a FIFO"))
        << said.front().toStdString();
    const QByteArray kept = contentOf(file);
    expectLinesKept(kept, mine);
    EXPECT_TRUE(kept.contains("\nZipDFM=")) << "the server's settings went in:\n"
                                            << kept.toStdString();
}

// A write-back that does not fit (here: the server may write no file larger
// than its limit, as on a disk that is full) leaves the old settings whole,
// also when the settings file is a link, and says so once. Once it fits, the
// file the link names gets the server's change and keeps every line of its
// own, and the link stays a link.
TEST(SettingsFile, AWriteBackThatDoesNotFitLeavesTheOldSettingsWholeAndSaysSoOnce) {
    TWickamSandbox sandbox;
    const QString target = sandbox.root() + "/elsewhere/mine.conf";
    QByteArray mine = "[General]\nUserNameLong=Mine\n\n[Notes]\n";
    // More than the limit below allows, in any shell's unit of it.
    for (int i = 0; mine.size() < 400 * 1024; ++i)
        mine += "Note" + QByteArray::number(i) + "=" + QByteArray(60, 'a' + i % 26) + "\n";
    writeBytes(target, mine);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(sandbox.settingsFile()).absolutePath()));
    ASSERT_TRUE(QFile::link(target, sandbox.settingsFile()));
    const auto changeStyle = [] {
        const TWickamRun run = runWickam({"-srv", "&style=c", "&beginend=add"});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    };
    {
        // At most 256 blocks (of 512 or 1024 bytes, as the shell counts); a
        // write beyond fails instead of ending the program.
        TWickamProcess server(
            {"-c", "ulimit -f 256 && trap '' XFSZ && exec \"$0\" \"$@\"", WK_WICKAM_BINARY, "-srv"},
            {}, "/bin/sh");
        ASSERT_TRUE(server.waitForWindow(kServer)) << server.errors().toStdString();
        changeStyle();
        EXPECT_EQ(closeWindow(kMonitor, server), 0);
        EXPECT_EQ(contentOf(target), mine) << "the old settings were damaged";
        const QStringList said = ownLines(server.errors());
        ASSERT_EQ(said.size(), 1) << server.errors().toStdString();
        EXPECT_TRUE(
            said.front().startsWith("wickam: The settings could not be written into " + target))
            << said.front().toStdString();
        EXPECT_EQ(
            QDir(QFileInfo(target).absolutePath()).entryList({"*.tmp"}, QDir::Hidden | QDir::Files),
            QStringList())
            << "nothing is left beside the file";
    }
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    changeStyle();
    EXPECT_EQ(closeWindow(kMonitor, server), 0);
    EXPECT_TRUE(ownLines(server.errors()).isEmpty()) << server.errors().toStdString();
    EXPECT_TRUE(QFileInfo(sandbox.settingsFile()).isSymLink());
    const QByteArray written = contentOf(target);
    expectLinesKept(written, mine);
    const TQSettingsStore stored(target, {});
    EXPECT_EQ(stored.ReadInteger("Format_Style"), fs_c);
    EXPECT_EQ(stored.ReadInteger("BeginEnd_Style"), be_add);
}

// The server and a normal instance on one settings file, each changing its
// own values: whichever ends last keeps the other's change.
TEST(SettingsFile, TwoInstancesOnOneFileKeepEachOthersChanges) {
    TWickamSandbox sandbox;
    writeBytes(sandbox.settingsFile(),
               "[General]\nIndentSize=3\nFormat_Style=" + QByteArray::number(fs_pascal) +
                   "\nBeginEnd_Style=" + QByteArray::number(be_no_change) + "\n");
    TWickamProcess normal({});
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(normal.waitForWindow(kNormal));
    ASSERT_TRUE(server.waitForWindow(kServer));

    const TWickamRun toServer = runWickam({"-srv", "&style=c", "&beginend=add"});
    EXPECT_EQ(toServer.exitCode, 0) << toServer.errors.toStdString();
    const TWickamRun toNormal = runWickam({"&indent=4"});
    EXPECT_EQ(toNormal.exitCode, 0) << toNormal.errors.toStdString();
    EXPECT_EQ(closeWindow(kMonitor, server), 0);
    EXPECT_EQ(closeWindow(kNormal, normal), 0);

    const TQSettingsStore stored(sandbox.settingsFile(), {});
    EXPECT_EQ(stored.ReadInteger("Format_Style"), fs_c) << "the server's change was undone";
    EXPECT_EQ(stored.ReadInteger("BeginEnd_Style"), be_add) << "the server's change was undone";
    EXPECT_EQ(stored.ReadInteger("IndentSize"), 4) << "the normal instance's change was lost";
}

// The number of ";" in a text without strings or comments.
qsizetype semicolons(const QByteArray& text) {
    return text.count(';');
}

// "EmptyStatements" (on: the formatter removes semicolons that end nothing)
// written by hand, as Qt itself writes Booleans or as numbers; a value that
// is neither keeps the default and is named with it.
TEST(SettingsFile, ABooleanReadsAsTrueOrFalseInAnyCaseAndAsANumber) {
    struct TBooleanCase {
        const char* written;
        bool on;
        bool named;  // named as unreadable
    };
    const TBooleanCase cases[] = {
        {"false", false, false}, {"FALSE", false, false}, {"0", false, false},
        {"True", true, false},   {"1", true, false},      {"maybe", true, true},
    };
    const QByteArray unit =
        "unit Spare; interface procedure P; implementation procedure P; begin P;; P; ; end; end.";
    for (const TBooleanCase& c : cases) {
        SCOPED_TRACE(c.written);
        TWickamSandbox sandbox;
        writeBytes(sandbox.settingsFile(),
                   QByteArray("[General]\nEmptyStatements=") + c.written + "\n");
        const QString file = sandbox.writeFile("spare.pas", unit);
        TWickamProcess server({"-srv"});
        ASSERT_TRUE(server.waitForWindow(kServer));
        ASSERT_EQ(formatThroughServer(file), TDelivery::Answered);
        const QByteArray formatted = contentOf(file);
        if (c.on)
            EXPECT_LT(semicolons(formatted), semicolons(unit)) << formatted.toStdString();
        else
            EXPECT_EQ(semicolons(formatted), semicolons(unit)) << formatted.toStdString();
        EXPECT_EQ(closeWindow(kMonitor, server), 0);
        const QStringList said = ownLines(server.errors());
        if (c.named) {
            ASSERT_EQ(said.size(), 1) << server.errors().toStdString();
            EXPECT_TRUE(said.front().contains("EmptyStatements=maybe") &&
                        said.front().contains("true is used"))
                << said.front().toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << server.errors().toStdString();
        }
        EXPECT_TRUE(contentOf(sandbox.settingsFile())
                        .contains(QByteArray("\nEmptyStatements=") + c.written + "\n"))
            << "the value as the user wrote it stays";
    }
}

}  // namespace
