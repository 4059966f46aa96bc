// Attempts to wedge the service, each against real instances in a private
// runtime folder: a command that needs a window sent to a server without a
// display, a forwarded request that meets a question box, a settings file
// that is not a regular file, connections that trickle unfinished frames,
// file names that are not UTF-8 or as long as names may be, and the leftovers
// of a process that has ended but was not reaped.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include "platform/WindowRegistry.h"
#include "platform/tests/support/VirtualDisplay.h"
#include "platform/tests/support/WickamProcess.h"

namespace {

namespace fs = std::filesystem;

const QString& kServer = kServerWindowClass;
const QString& kMonitor = kMonitorWindowClass;

// Closes the server as the plug-in does, through its monitor (published just
// after its main window).
int closeServer(TWickamProcess& server) {
    EXPECT_TRUE(server.waitForWindow(kMonitor));
    EXPECT_EQ(sendTo(kMonitor, TMessageKind::Close).delivery, TDelivery::Answered);
    return server.finish();
}

// The lines the program itself wrote to standard error (Qt adds notes of its own).
QStringList ownLines(const QString& errors) {
    return errors.split('\n').filter(QRegularExpression("^wickam:"));
}

std::string bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const QByteArray& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.constData(), bytes.size());
}

// Each command opens a window or a dialog for the user; the server has no
// display to show it on. It answers at once, and still serves afterwards.
TEST(ServerWithoutDisplay, CommandsThatNeedAWindowAreNotOfferedAndTheServerServesOn) {
    TWickamSandbox sandbox;
    const QString unit = sandbox.writeFile("t.pas", kUnformatted);
    // The server's own command line asks for the options dialog too.
    TWickamProcess server({"-srv", "-o"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    for (const QString option : {"-o", "-w", "-t", "-cf"}) {
        SCOPED_TRACE(option.toStdString());
        const TWickamRun run = runWickam({"-srv", unit, option});
        EXPECT_EQ(run.exitCode, 5) << run.errors.toStdString();
        EXPECT_EQ(run.output.trimmed().toStdString(),
                  ("Not offered without a display: " + option).toStdString());
    }
    const TWickamRun format = runWickam({"-srv", unit, "-f"});
    EXPECT_EQ(format.exitCode, 0) << format.errors.toStdString();
    EXPECT_NE(contentOf(unit), kUnformatted) << "the server formats after them";
    EXPECT_EQ(closeServer(server), 0);
}

// A normal instance asks whether a project it opens goes into the database.
// The start that handed it "-k" on waits a bounded time and says for what;
// once the question is answered, the command is carried out all the same.
TEST(ForwardingWait, AStartEndsWhileAQuestionWaitsAndItsCommandIsCarriedOutOnceAnswered) {
    TWickamSandbox sandbox;
    TVirtualDisplay display;
    if (!display.Running()) GTEST_SKIP() << "Xvfb did not start";
    const QString project = sandbox.writeFile("demo.dpr", "program demo; begin end.");
    TWickamProcess normal({});
    ASSERT_TRUE(normal.waitForWindow("TFrmMainWickamNormal"));

    TWickamProcess forwarding({"-k", project});
    const QString question = display.WaitForWindowTitled("Project-specific Settings");
    ASSERT_FALSE(question.isEmpty()) << "the instance asks about the project";
    EXPECT_EQ(forwarding.finish(), 2);
    const QStringList said = ownLines(forwarding.errors());
    ASSERT_EQ(said.size(), 1) << forwarding.errors().toStdString();
    EXPECT_TRUE(said.front().contains("has not answered within")) << said.front().toStdString();
    EXPECT_TRUE(said.front().contains("a question or dialog of it waits for an answer"))
        << said.front().toStdString();

    ASSERT_TRUE(display.PressKey(question, "Return"));
    // The scope check of the project ran: it found nothing to report.
    const QString report = display.WaitForWindowTitled("Information");
    EXPECT_FALSE(report.isEmpty()) << "the scope check was carried out";
    normal.kill();
}

// What the settings file's place may hold besides a regular file.
struct TSettingsCase {
    const char* name;
    std::function<void(const QString& file, const QString& elsewhere)> make;
    std::function<void(const QString& file, const QString& elsewhere)> expectLeftAlone;
};

void makeFifo(const QString& path) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

bool isFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(SettingsFile, OnlyARegularFileIsReadAndWrittenEverythingElseIsLeftAloneWithOneLine) {
    const std::vector<TSettingsCase> cases = {
        {"a FIFO", [](const QString& file, const QString&) { makeFifo(file); },
         [](const QString& file, const QString&) { EXPECT_TRUE(isFifo(file)); }},
        {"a link to nothing",
         [](const QString& file, const QString& elsewhere) {
             ASSERT_TRUE(QFile::link(elsewhere + "/missing.conf", file));
         },
         [](const QString& file, const QString& elsewhere) {
             EXPECT_TRUE(QFileInfo(file).isSymLink());
             EXPECT_FALSE(QFileInfo::exists(elsewhere + "/missing.conf")) << "nothing was made";
         }},
        {"a link to a FIFO",
         [](const QString& file, const QString& elsewhere) {
             makeFifo(elsewhere + "/fifo.conf");
             ASSERT_TRUE(QFile::link(elsewhere + "/fifo.conf", file));
         },
         [](const QString& file, const QString& elsewhere) {
             EXPECT_TRUE(QFileInfo(file).isSymLink());
             EXPECT_TRUE(isFifo(elsewhere + "/fifo.conf"));
         }},
        {"a link to a folder",
         [](const QString& file, const QString& elsewhere) {
             ASSERT_TRUE(QDir().mkpath(elsewhere + "/folder.conf"));
             ASSERT_TRUE(QFile::link(elsewhere + "/folder.conf", file));
         },
         [](const QString& file, const QString& elsewhere) {
             EXPECT_TRUE(QFileInfo(file).isSymLink());
             EXPECT_EQ(QDir(elsewhere + "/folder.conf")
                           .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                       QStringList());
         }},
    };
    for (const TSettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWickamSandbox sandbox;
        const QString file = sandbox.settingsFile();
        const QString elsewhere = sandbox.root() + "/elsewhere";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()) && QDir().mkpath(elsewhere));
        c.make(file, elsewhere);
        const QString unit = sandbox.writeFile("t.pas", kUnformatted);
        TWickamProcess server({"-srv"});
        ASSERT_TRUE(server.waitForWindow(kServer)) << "the start was not held up";
        EXPECT_EQ(runWickam({"-srv", unit, "-f"}).exitCode, 0);
        EXPECT_NE(contentOf(unit), kUnformatted);
        EXPECT_EQ(closeServer(server), 0) << "the settings were kept at the end";
        const QStringList said = ownLines(server.errors());
        ASSERT_EQ(said.size(), 1) << server.errors().toStdString();
        EXPECT_TRUE(said.front().startsWith("wickam: The settings file " + file + " is "))
            << said.front().toStdString();
        c.expectLeftAlone(file, elsewhere);
    }

    // A link to a regular file: the file it names is read and gets the
    // settings (a new file put in its place whole, beside it); the link stays.
    TWickamSandbox sandbox;
    const QString elsewhere = sandbox.root() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(sandbox.settingsFile()).absolutePath()) &&
                QDir().mkpath(elsewhere));
    writeBytes((elsewhere + "/mine.conf").toStdString(), "[General]\nUserNameLong=Mine\n");
    ASSERT_TRUE(QFile::link(elsewhere + "/mine.conf", sandbox.settingsFile()));
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    EXPECT_EQ(closeServer(server), 0);
    EXPECT_TRUE(ownLines(server.errors()).isEmpty()) << server.errors().toStdString();
    EXPECT_TRUE(QFileInfo(sandbox.settingsFile()).isSymLink());
    EXPECT_EQ(QDir(QFileInfo(sandbox.settingsFile()).absolutePath())
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList{"wickam.conf"})
        << "nothing was put beside the link";
    const QByteArray kept = contentOf(elsewhere + "/mine.conf");
    EXPECT_TRUE(QRegularExpression("\nUserNameLong=.*Mine").match(kept).hasMatch())
        << kept.toStdString();
    EXPECT_TRUE(kept.contains("ZipDFM=")) << "the settings were written: " << kept.toStdString();
}

// A local socket connected to `path`, or -1.
int connectTo(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(),
                std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count =
            ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) return;  // the server may close a sender it finds too slow
        sent += count;
    }
}

// Four clients send all but the last byte of the largest frame and then a
// byte now and then; a normal start meanwhile is served.
TEST(TricklingClients, FramesThatStallDoNotCutOtherClientsOff) {
    TWickamSandbox sandbox;
    const QString unit = sandbox.writeFile("t.pas", kUnformatted);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const QString socketPath = TWindowRegistry::findWindow(kServer).value().socketPath;
    QByteArray almost = encodeFrame({TMessageKind::Arguments, true, 1, {}});
    const quint32 length = qToLittleEndian(quint32(kMaxPayload));
    almost.replace(20, 4, QByteArray(reinterpret_cast<const char*>(&length), sizeof length));
    almost += QByteArray(kMaxPayload - 1, 'x');
    std::vector<int> tricklers;
    for (int i = 0; i < 4; ++i) {
        tricklers.push_back(connectTo(socketPath));
        ASSERT_GE(tricklers.back(), 0);
        sendAll(tricklers.back(), almost.left(almost.size() - 1));
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A trickle: one byte each, a second apart.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (const int fd : tricklers)
            sendAll(fd, "x");
        writeBytes(unit.toStdString(), kUnformatted);
        const TWickamRun run = runWickam({"-srv", unit, "-f"});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_NE(contentOf(unit), kUnformatted);
    }
    for (const int fd : tricklers)
        ::close(fd);
    EXPECT_EQ(closeServer(server), 0);
}

// Runs `wickam -srv <name> -f` through the shell in the sandbox's work
// folder, `name` written as printf's escapes so that any byte can be named.
int formatThroughShell(const TWickamSandbox& sandbox, const QString& escapedName) {
    QProcess shell;
    shell.setWorkingDirectory(sandbox.workFolder());
    shell.start("bash", {"-c", "exec \"$0\" -srv \"$(printf '" + escapedName + "')\" -f",
                         WK_WICKAM_BINARY});
    if (!shell.waitForFinished(60000)) {
        shell.kill();
        shell.waitForFinished();
        return -1;
    }
    return shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1;
}

// Names are bytes: one that is not UTF-8 and ones as long as a name may be
// (longer than what the temporary names add leaves room for) are formatted
// in place, each with its backup.
TEST(NamesAsBytes, EveryNameTheShellCanPassIsFormattedUnderItself) {
    TWickamSandbox sandbox;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    struct TName {
        std::string bytes;  // the stem, as the file system holds it
        QString escaped;    // the same for printf
    };
    std::vector<TName> names = {{"\xff\xfe-bad", "\\377\\376-bad"}};
    for (const std::size_t length : {226u, 240u, 255u}) {
        const std::string stem(length - 4, 'n');
        names.push_back({stem, QString::fromStdString(stem)});
    }
    const fs::path work = sandbox.workFolder().toStdString();
    for (const TName& name : names) {
        SCOPED_TRACE(QString::fromUtf8(name.bytes.c_str()).toStdString());
        const fs::path source = work / (name.bytes + ".pas");
        writeBytes(source, kUnformatted);
        EXPECT_EQ(formatThroughShell(sandbox, name.escaped + ".pas"), 0);
        EXPECT_NE(bytesOf(source), kUnformatted.toStdString()) << "formatted in place";
        EXPECT_EQ(bytesOf(work / (name.bytes + ".bak")), kUnformatted.toStdString());
    }
    EXPECT_EQ(closeServer(server), 0);
    // Qt could not name the files that are not UTF-8 to remove them.
    fs::remove_all(work);
}

// A process that ended and waits to be reaped (a zombie) left a temporary
// file beside a source; the next format removes it. One of a live process
// stays.
TEST(EndedProcesses, AZombiesTemporaryFileGoesWithTheNextFormat) {
    TWickamSandbox sandbox;
    const QString unit = sandbox.writeFile("unit.pas", kUnformatted);
    const pid_t zombie = ::fork();
    ASSERT_GE(zombie, 0);
    if (zombie == 0) ::_exit(0);
    // Not reaped until the end: it stays in the process table as a zombie.
    const struct TReap {
        pid_t Child;
        ~TReap() { ::waitpid(Child, nullptr, 0); }
    } reap{zombie};
    QByteArray state;
    for (int tries = 0; tries < 100 && !state.contains(") Z"); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state = contentOf(QString("/proc/%1/stat").arg(zombie));
    }
    ASSERT_TRUE(state.contains(") Z")) << state.toStdString();
    const QString ofZombie = QString(".unit.pas.wk%1-00112233aabbccdd.tmp").arg(zombie);
    const QString ofLive = QString(".unit.pas.wk%1-44556677eeff0011.tmp").arg(::getpid());
    for (const QString& name : {ofZombie, ofLive}) {
        QFile file(sandbox.workFolder() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half an output");
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }

    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    EXPECT_EQ(runWickam({"-srv", unit, "-f"}).exitCode, 0);
    EXPECT_NE(contentOf(unit), kUnformatted);
    EXPECT_FALSE(QFileInfo::exists(sandbox.workFolder() + "/" + ofZombie));
    EXPECT_TRUE(QFileInfo::exists(sandbox.workFolder() + "/" + ofLive));
    EXPECT_EQ(closeServer(server), 0);
}

}  // namespace
