// Files and names from outside, tried on one running server in a private
// runtime folder: special files named as the source are refused at once and
// cost no memory, companions that are links leave what they name alone, a
// source that is a link is formatted through to its target, a runtime folder
// that is not ours ends the start with its reason, temporary files stay in
// the private runtime folder, a hand-written setting with commas is taken as
// written, and a server killed during formats leaves the source whole and
// nothing behind after the next run, beside the source or an include.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/tests/support/WickamProcess.h"

namespace {

const QString& kServer = kServerWindowClass;
const QString& kMonitor = kMonitorWindowClass;

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The answer of the server to "-f <file>", waiting at most `limit`.
QString format(const QString& file, int limit = 60000) {
    const TSendOutcome outcome = sendTo(kServer, TMessageKind::Arguments,
                                        "wickam -srv \"" + file + "\" -f", QDeadlineTimer(limit));
    EXPECT_EQ(outcome.delivery, TDelivery::Answered) << file.toStdString();
    return outcome.reply.text;
}

// Resident memory of a process in kB, from the kernel's own account.
qint64 residentKb(qint64 pid) {
    const QByteArray status = contentOf(QString("/proc/%1/status").arg(pid));
    const QRegularExpressionMatch match =
        QRegularExpression(R"(VmRSS:\s+(\d+) kB)").match(QString::fromLatin1(status));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

int closeServer(TWickamProcess& server) {
    EXPECT_EQ(sendTo(kMonitor, TMessageKind::Close).delivery, TDelivery::Answered);
    return server.finish();
}

// Our temporary files beside a source, by the pattern their writer uses.
QStringList temporariesIn(const QString& folder) {
    const QRegularExpression pattern(R"(^\..+\.wk\d+-[0-9a-f]+\.tmp$)");
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (pattern.match(name).hasMatch()) found.append(name);
    return found;
}

TEST(HostileFiles, SpecialFilesAreRefusedAtOnceAndTheServerKeepsItsMemory) {
    TWickamSandbox sandbox;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const QString work = sandbox.workFolder();
    ASSERT_EQ(::mkfifo(QFile::encodeName(work + "/fifo.pas").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", work + "/zero.pas"));
    ASSERT_TRUE(QDir(work).mkdir("folder.pas"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(work + "/socket.pas").constData(),
                 sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // A good file first, so that the memory a format needs anyway is in place.
    const QString good = sandbox.writeFile("good.pas", kUnformatted);
    EXPECT_EQ(format(good), "");
    const qint64 before = residentKb(server.pid());
    ASSERT_GT(before, 0);
    for (int round = 0; round < 3; ++round) {
        for (const QString name : {"fifo.pas", "zero.pas", "folder.pas", "socket.pas"}) {
            SCOPED_TRACE(name.toStdString());
            const QString file = work + "/" + name;
            QElapsedTimer took;
            took.start();
            const QString answer = format(file, 30000);
            EXPECT_LT(took.elapsed(), 30000);
            EXPECT_TRUE(answer.contains("Cannot read the file " + file)) << answer.toStdString();
        }
    }
    const qint64 after = residentKb(server.pid());
    // Flat: a reader that took /dev/zero in would have grown by gigabytes.
    EXPECT_LT(after - before, 8 * 1024) << before << " kB before, " << after << " kB after";
    writeBytes(good, kUnformatted);
    EXPECT_EQ(format(good), "") << "the server still formats";
    EXPECT_NE(contentOf(good), kUnformatted);
    ::close(listener);
    EXPECT_EQ(closeServer(server), 0);
}

TEST(HostileFiles, CompanionsThatAreLinksLeaveWhatTheyNameByteForByte) {
    TWickamSandbox sandbox;
    const QString elsewhere = sandbox.root() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const QString work = sandbox.workFolder();
    // Each companion name is a link to a file of somebody else's.
    const QStringList companions = {"good.bak", "good.wks", "broken.pp", "broken.pas.pp",
                                    "broken.wks"};
    for (const QString& companion : companions) {
        const QString victim = elsewhere + "/" + companion + ".txt";
        writeBytes(victim, "not yours: " + companion.toUtf8());
        ASSERT_TRUE(QFile::link(victim, work + "/" + companion));
    }
    const QString good = sandbox.writeFile("good.pas", kUnformatted);
    const QByteArray brokenText = "unit Broken; interface procedure ; implementation begin end.";
    const QString broken = sandbox.writeFile("broken.pas", brokenText);

    EXPECT_EQ(format(good), "");
    EXPECT_TRUE(format(broken).contains("was not formatted"));

    for (const QString& companion : companions) {
        SCOPED_TRACE(companion.toStdString());
        EXPECT_EQ(contentOf(elsewhere + "/" + companion + ".txt"),
                  "not yours: " + companion.toUtf8());
    }
    const QFileInfo backup(work + "/good.bak");
    EXPECT_FALSE(backup.isSymLink()) << "the backup replaced the link";
    EXPECT_EQ(contentOf(backup.filePath()), kUnformatted);
    EXPECT_NE(contentOf(good), kUnformatted);
    EXPECT_EQ(contentOf(broken), brokenText);
    // A failed parse writes nothing: the links on its first-pass names stay links.
    EXPECT_TRUE(QFileInfo(work + "/broken.pp").isSymLink());
    EXPECT_TRUE(QFileInfo(work + "/broken.pas.pp").isSymLink());
    EXPECT_EQ(closeServer(server), 0);
}

TEST(HostileFiles, ASourceThatIsALinkIsFormattedThroughToItsTarget) {
    TWickamSandbox sandbox;
    const QString real = sandbox.root() + "/real";
    ASSERT_TRUE(QDir().mkpath(real));
    writeBytes(real + "/unit.pas", kUnformatted);
    const QString link = sandbox.workFolder() + "/link.pas";
    ASSERT_TRUE(QFile::link(real + "/unit.pas", link));
    // The oracle: the same text formatted as a plain file.
    const QString plain = sandbox.writeFile("plain.pas", kUnformatted);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));

    EXPECT_EQ(format(plain), "");
    EXPECT_EQ(format(link), "");
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
    EXPECT_EQ(contentOf(real + "/unit.pas"), contentOf(plain));
    EXPECT_NE(contentOf(plain), kUnformatted);
    EXPECT_EQ(contentOf(sandbox.workFolder() + "/link.bak"), kUnformatted);
    EXPECT_EQ(closeServer(server), 0);
}

TEST(HostileFiles, ARuntimeFolderThatIsNotOursEndsTheStartWithItsReason) {
    TWickamSandbox sandbox;
    const QString root = sandbox.root();
    struct TCase {
        QString name;
        QString folder;
        QString reason;
    };
    std::vector<TCase> cases = {
        {"open to others", root + "/open", "is open to other users"},
        {"a link", root + "/linked", "is not a folder"},
    };
    ASSERT_TRUE(QDir().mkpath(cases[0].folder));
    ::chmod(QFile::encodeName(cases[0].folder).constData(), 0755);
    ASSERT_TRUE(QDir().mkpath(root + "/private"));
    ::chmod(QFile::encodeName(root + "/private").constData(), 0700);
    ASSERT_TRUE(QFile::link(root + "/private", cases[1].folder));
    // Another user's folder can only be made by root.
    const QString foreign = root + "/foreign";
    ASSERT_TRUE(QDir().mkpath(foreign));
    ::chmod(QFile::encodeName(foreign).constData(), 0700);
    if (::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0)
        cases.push_back({"another user's", foreign, "belongs to another user"});

    const QString file = sandbox.writeFile("unit.pas", kUnformatted);
    for (const TCase& c : cases) {
        for (const QStringList& arguments : {QStringList{"-srv", "-f", file}, QStringList{file}}) {
            SCOPED_TRACE((c.name + " " + arguments.join(' ')).toStdString());
            const TEnvironmentValue runtime("WK_RUNTIME_DIR", c.folder);
            const TWickamRun run = runWickam(arguments);
            EXPECT_EQ(run.exitCode, 1);
            // Qt may add notes of its own; the program says one line.
            const QStringList ours = run.errors.split('\n').filter(QRegularExpression("^wickam:"));
            ASSERT_EQ(ours.size(), 1) << run.errors.toStdString();
            EXPECT_TRUE(ours.front().startsWith("wickam: The runtime folder " + c.folder))
                << run.errors.toStdString();
            EXPECT_TRUE(ours.front().contains(c.reason)) << run.errors.toStdString();
        }
    }
    EXPECT_EQ(contentOf(file), kUnformatted) << "nothing was formatted";
}

// The scope-check page a server hands out (its answer names the file) lies in
// the runtime folder's private "tmp"; where something else holds that name,
// in TMPDIR, and nothing goes where that something leads.
TEST(HostileFiles, TemporaryFilesGoToThePrivateRuntimeFolderUnlessItsTmpIsNotOurs) {
    for (const bool planted : {false, true}) {
        SCOPED_TRACE(planted ? "tmp is a link" : "no tmp yet");
        TWickamSandbox sandbox;
        const QString shared = sandbox.root() + "/shared";
        const QString trap = sandbox.root() + "/trap";
        ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(trap));
        const QString run = sandbox.root() + "/run";
        ASSERT_TRUE(QDir().mkpath(run));
        ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 0700), 0);
        if (planted) {
            ASSERT_TRUE(QFile::link(trap, run + "/tmp"));
        }
        const TEnvironmentValue tmpdir("TMPDIR", shared);
        const QString unit = sandbox.writeFile("unit.pas", kUnformatted);
        TWickamProcess server({"-srv"});
        ASSERT_TRUE(server.waitForWindow(kServer));

        const TSendOutcome outcome =
            sendTo(kServer, TMessageKind::Arguments, "wickam -srv \"" + unit + "\" -kh",
                   QDeadlineTimer(60000));
        ASSERT_EQ(outcome.delivery, TDelivery::Answered);
        const QFileInfo page(outcome.reply.text);
        EXPECT_TRUE(contentOf(page.filePath()).contains("Scope Check"))
            << page.filePath().toStdString();
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(page.filePath()).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        if (planted) {
            EXPECT_EQ(page.absolutePath(), shared);
            EXPECT_TRUE(QFileInfo(run + "/tmp").isSymLink());
        } else {
            EXPECT_EQ(page.absolutePath(), run + "/tmp");
            ASSERT_EQ(::lstat(QFile::encodeName(run + "/tmp").constData(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_uid, ::geteuid());
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            // Qt keeps folders of its own there; no file of the factory's.
            EXPECT_EQ(QDir(shared).entryList({"wkh*"}, QDir::AllEntries | QDir::Hidden),
                      QStringList());
        }
        EXPECT_EQ(QDir(trap).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(closeServer(server), 0);
    }
}

// A unit in one folder includes a file of another; a killed run left its
// temporary files beside the include. Formatting the unit removes the one
// whose process has ended and keeps the one of a process that still runs.
TEST(KilledServer, LeftoversBesideAnIncludeInAnotherFolderGoWithTheNextFormat) {
    TWickamSandbox sandbox;
    const QString includes = sandbox.root() + "/inc";
    ASSERT_TRUE(QDir().mkpath(includes));
    const QByteArray included = "procedure Q; begin if true then Q; end;\n";
    writeBytes(includes + "/part.inc", included);
    const QString unit =
        sandbox.writeFile("unit.pas",
                          "unit Parts; interface procedure P; procedure Q; implementation\n"
                          "{$I ../inc/part.inc}\n"
                          "procedure P; begin if true then P; end; end.\n");
    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForStarted(60000));
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(60000));
    const QString endedLeftover = QString(".part.inc.wk%1-00112233aabbccdd.tmp").arg(endedPid);
    const QString liveLeftover = QString(".part.inc.wk%1-44556677eeff0011.tmp").arg(::getpid());
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& name : {endedLeftover, liveLeftover}) {
        QFile file(includes + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half an output");
        ASSERT_TRUE(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(temporariesIn(includes).size(), 2);

    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    EXPECT_EQ(format(unit), "");
    EXPECT_NE(contentOf(includes + "/part.inc"), included) << "the include was formatted";
    EXPECT_EQ(temporariesIn(includes), QStringList{liveLeftover});
    EXPECT_EQ(closeServer(server), 0);
}

// A text with commas that the user wrote into the settings file by hand is
// the text the formatted unit's header carries.
TEST(HostileFiles, AHandWrittenSettingWithCommasIsTakenAsWritten) {
    TWickamSandbox sandbox;
    const QByteArray copyright = "(c) 2026 Quorvan, Inc.,  all rights reserved";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(sandbox.settingsFile()).absolutePath()));
    writeBytes(sandbox.settingsFile(),
               "[General]\nHeader=1\nCopyright=1\nCopyrightText=" + copyright + "\n");
    const QString unit = sandbox.writeFile("unit.pas", kUnformatted);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    EXPECT_EQ(format(unit), "");
    const QByteArray formatted = contentOf(unit);
    EXPECT_TRUE(formatted.contains(copyright)) << formatted.toStdString();
    EXPECT_EQ(closeServer(server), 0);
}

// A unit big enough that formatting it takes a while, so that a kill can
// fall into any step of it.
QByteArray bigUnit() {
    QByteArray text = "unit Big; interface\n";
    const int routines = 6000;
    for (int i = 0; i < routines; ++i)
        text += "procedure P" + QByteArray::number(i) + "(a: integer);\n";
    text += "implementation\n";
    for (int i = 0; i < routines; ++i)
        text += "procedure P" + QByteArray::number(i) +
                "(a: integer); var i: integer; begin for i := 0 to a do if i > 5 then "
                "P0(i) else begin P1(i); a := a + i * 2; end; end;\n";
    return text + "end.\n";
}

// SIGKILL at random moments of formats: the source is always either what it
// was or the complete output; the next run removes what a killed one left
// beside it, and the runtime folder then holds only the live instance's files.
TEST(KilledServer, TheSourceIsWholeAndTheNextRunLeavesNothingBehind) {
    TWickamSandbox sandbox;
    const QByteArray original = bigUnit();
    const QString source = sandbox.writeFile("big.pas", original);
    QByteArray formatted;
    qint64 formatMs = 0;
    {
        TWickamProcess server({"-srv"});
        ASSERT_TRUE(server.waitForWindow(kServer));
        QElapsedTimer took;
        took.start();
        ASSERT_EQ(format(source, 120000), "");
        formatMs = took.elapsed();
        formatted = contentOf(source);
        ASSERT_NE(formatted, original);
        EXPECT_EQ(closeServer(server), 0);
    }
    std::mt19937 random(20261215);
    std::uniform_int_distribution<qint64> moment(0, formatMs + 100);
    int leftBehind = 0;
    const int trials = 30;
    for (int trial = 0; trial < trials; ++trial) {
        writeBytes(source, original);
        TWickamProcess server({"-srv"});
        ASSERT_TRUE(server.waitForWindow(kServer));
        const std::optional<TWindowInfo> window = TWindowRegistry::findWindow(kServer);
        ASSERT_TRUE(window);
        TMessageClient::postMessage(*window, TMessageKind::Arguments, 0,
                                    "wickam -srv \"" + source + "\" -f");
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        server.kill();
        const QByteArray now = contentOf(source);
        EXPECT_TRUE(now == original || now == formatted) << "trial " << trial;
        leftBehind += temporariesIn(sandbox.workFolder()).isEmpty() ? 0 : 1;
    }
    RecordProperty("trials_that_left_a_temporary_file", leftBehind);

    writeBytes(source, original);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    EXPECT_EQ(format(source, 120000), "");
    EXPECT_EQ(contentOf(source), formatted);
    EXPECT_EQ(temporariesIn(sandbox.workFolder()), QStringList());
    const QString live = QString(".%1-").arg(server.pid());
    for (const QString& name :
         QDir(sandbox.root() + "/run").entryList(QDir::Files | QDir::System)) {
        if (name == "UniqueWickam") continue;
        EXPECT_TRUE(name.contains(live)) << name.toStdString() << " belongs to no live instance";
    }
    EXPECT_EQ(closeServer(server), 0);
}

}  // namespace
