// The server instance answers every request, each with the reason when its
// file was not formatted, from one client or from several at once, and it
// runs (and is reached) without a display.

#include <chrono>
#include <functional>
#include <future>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "platform/tests/support/WickamProcess.h"

namespace {

const QString& kServer = kServerWindowClass;
const QString& kMonitor = kMonitorWindowClass;

// One request of the sequence: the file it names and what its answer must say.
struct TCase {
    QString name;
    QString file;
    QByteArray before;  // the file's content before the request (when it is a file)
    std::function<void(const QString& answer, const TCase& self)> check;
};

// By its mode bits, as the engine judges it: root may write any file, yet a
// file that nobody has write permission for is read-only to him too.
bool isReadOnlyForEveryone(const QString& file) {
    return (QFile::permissions(file) &
            (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) == 0;
}

// The sequence of a client, its files named after `client` so that every
// answer names its own client's file.
std::vector<TCase> makeCases(const TWickamSandbox& sandbox, const QString& client) {
    const auto path = [&](const QString& name) {
        return sandbox.workFolder() + "/" + client + name;
    };
    const auto file = [&](const QString& name, const QByteArray& content) {
        return sandbox.writeFile(client + name, content);
    };
    const auto unchanged = [](const QString&, const TCase& self) {
        EXPECT_EQ(contentOf(self.file), self.before) << self.name.toStdString();
    };
    const auto notFormatted = [unchanged](const QString& answer, const TCase& self) {
        // The count of errors, then the first error line, which names the file.
        const QRegularExpression shape("^" + QRegularExpression::escape(self.file) +
                                       " was not formatted \\((\\d+) errors\\)\\. " +
                                       "First error: " + QRegularExpression::escape(self.file) +
                                       ", \\d+: \\S");
        const QRegularExpressionMatch match = shape.match(answer);
        EXPECT_TRUE(match.hasMatch()) << self.name.toStdString() << ": " << answer.toStdString();
        EXPECT_GT(match.captured(1).toInt(), 0) << self.name.toStdString();
        unchanged(answer, self);
    };

    QByteArray randomBytes(4096, '\0');
    // Seeded by the client: the same bytes on every run.
    QRandomGenerator bytes(static_cast<quint32>(client.at(0).unicode()));
    for (char& c : randomBytes)
        c = static_cast<char>(bytes.bounded(256));
    QDir(sandbox.workFolder()).mkdir(client + "folder.pas");
    const QString readOnly = file("readonly.pas", kUnformatted);
    QFile::setPermissions(readOnly,
                          QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(isReadOnlyForEveryone(readOnly));

    return {
        {"missing file",
         path("missing.pas"),
         {},
         [](const QString& answer, const TCase& self) {
             EXPECT_EQ(answer, "File " + self.file + " does not exist.");
             EXPECT_FALSE(QFile::exists(self.file));
         }},
        {"folder",
         path("folder.pas"),
         {},
         [](const QString& answer, const TCase& self) {
             EXPECT_TRUE(answer.contains("Cannot read the file " + self.file))
                 << answer.toStdString();
         }},
        {"read-only file", readOnly, kUnformatted,
         [unchanged](const QString& answer, const TCase& self) {
             EXPECT_TRUE(answer.contains(self.file + ", 1: Source file is read-only; aborting."))
                 << answer.toStdString();
             unchanged(answer, self);
         }},
        {"syntax errors",
         file("broken.pas", "unit Broken; interface procedure ; implementation begin end."),
         "unit Broken; interface procedure ; implementation begin end.", notFormatted},
        {"empty file", file("empty.pas", {}), {}, notFormatted},
        {"random bytes", file("random.pas", randomBytes), randomBytes, notFormatted},
        {"good file", file("good.pas", kUnformatted), kUnformatted,
         [](const QString& answer, const TCase& self) {
             EXPECT_EQ(answer, "");
             EXPECT_NE(contentOf(self.file), kUnformatted) << "the layout changed";
         }},
    };
}

// Sends the "-f" request of every case in turn; each must be answered in
// `limit`. Returns the answers.
std::vector<QString> sendAll(const std::vector<TCase>& cases, std::chrono::milliseconds limit) {
    std::vector<QString> answers;
    for (const TCase& request : cases) {
        QElapsedTimer took;
        took.start();
        const TSendOutcome outcome =
            sendTo(kServer, TMessageKind::Arguments, "wickam -srv \"" + request.file + "\" -f",
                   QDeadlineTimer(limit));
        EXPECT_EQ(outcome.delivery, TDelivery::Answered)
            << request.name.toStdString() << ": " << outcome.error.toStdString();
        EXPECT_LT(took.elapsed(), limit.count()) << request.name.toStdString();
        answers.push_back(outcome.reply.text);
    }
    return answers;
}

void checkAll(const std::vector<TCase>& cases, const std::vector<QString>& answers) {
    ASSERT_EQ(answers.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i].check(answers[i], cases[i]);
}

// A further request after all of them: "-h", whose message box the server
// does not show but answers with.
void expectStillAnswering() {
    const TSendOutcome help =
        sendTo(kServer, TMessageKind::Arguments, "wickam -srv -h", QDeadlineTimer(60000));
    ASSERT_EQ(help.delivery, TDelivery::Answered) << help.error.toStdString();
    EXPECT_TRUE(help.reply.text.startsWith("Parameters: [-b] [-f]"))
        << help.reply.text.toStdString();
}

int closeServer(TWickamProcess& server) {
    EXPECT_EQ(sendTo(kMonitor, TMessageKind::Close).delivery, TDelivery::Answered);
    return server.finish();
}

// The formatted unit is still a unit that Free Pascal compiles.
void expectCompiles(const TWickamSandbox& sandbox, const QByteArray& unit) {
    const QString folder = sandbox.root() + "/compiled";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile source(folder + "/crowded.pas");
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(unit);
    source.close();
    QProcess fpc;
    fpc.setWorkingDirectory(folder);
    fpc.start("fpc", {"-Mdelphi", "crowded.pas"});
    ASSERT_TRUE(fpc.waitForFinished(60000));
    EXPECT_EQ(fpc.exitCode(), 0) << fpc.readAll().toStdString();
}

TEST(ServerRequests, EveryRequestIsAnsweredWithItsReasonAndTheServerStaysUp) {
    TWickamSandbox sandbox;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const std::vector<TCase> cases = makeCases(sandbox, "one-");

    checkAll(cases, sendAll(cases, std::chrono::milliseconds(60000)));
    const QByteArray formatted = contentOf(cases.back().file);
    expectCompiles(sandbox, formatted);
    // A fresh copy of the output is formatted again without a change.
    const std::vector<TCase> again{
        {"formatted again", sandbox.writeFile("again.pas", formatted), formatted, nullptr}};
    EXPECT_EQ(sendAll(again, std::chrono::milliseconds(60000)), std::vector<QString>{""});
    EXPECT_EQ(contentOf(again.front().file), formatted);
    expectStillAnswering();
    EXPECT_EQ(closeServer(server), 0);
}

TEST(ServerRequests, FourClientsAtOnceEachGetTheAnswersToTheirOwnRequests) {
    TWickamSandbox sandbox;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    std::vector<std::vector<TCase>> clients;
    for (const QString client : {"a-", "b-", "c-", "d-"})
        clients.push_back(makeCases(sandbox, client));

    // A request may wait behind the other clients' requests.
    const std::chrono::milliseconds limit(240000);
    std::vector<std::future<std::vector<QString>>> answers;
    for (const std::vector<TCase>& cases : clients)
        answers.push_back(
            std::async(std::launch::async, [&cases, limit] { return sendAll(cases, limit); }));
    for (std::size_t i = 0; i < clients.size(); ++i)
        checkAll(clients[i], answers[i].get());
    expectStillAnswering();
    EXPECT_EQ(closeServer(server), 0);
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Each kind of source, with and without syntax errors, in a folder of its own:
// formatted in place under its own name with its backup beside it, or, when it
// does not parse, left alone with nothing written beside it.
TEST(ServerRequests, EverySourceExtensionKeepsItsNameAndAFailureWritesNothing) {
    TWickamSandbox sandbox;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const QByteArray program = "program Crowded; begin if true then writeln; end.";
    const QByteArray broken = "unit Broken; interface procedure ; implementation begin end.";
    const struct {
        const char* name;
        QByteArray good;
    } kSources[] = {{"unit1.pas", kUnformatted},
                    {"fpexprpars.pp", kUnformatted},
                    {"defs.inc", kUnformatted},
                    {"prog.lpr", program},
                    {"prog.dpr", program}};
    int folderNumber = 0;
    for (const auto& source : kSources) {
        for (const bool parses : {true, false}) {
            SCOPED_TRACE(std::string(source.name) + (parses ? "" : " with errors"));
            const QString folder = QString("case%1").arg(++folderNumber);
            ASSERT_TRUE(QDir().mkpath(sandbox.workFolder() + "/" + folder));
            const QByteArray before = parses ? source.good : broken;
            const QString file = sandbox.writeFile(folder + "/" + source.name, before);
            const QString where = QFileInfo(file).absolutePath();
            const QStringList entries = entriesOf(where);
            const TSendOutcome outcome =
                sendTo(kServer, TMessageKind::Arguments, "wickam -srv \"" + file + "\" -f",
                       QDeadlineTimer(60000));
            ASSERT_EQ(outcome.delivery, TDelivery::Answered) << outcome.error.toStdString();
            if (!parses) {
                EXPECT_TRUE(outcome.reply.text.startsWith(file + " was not formatted ("))
                    << outcome.reply.text.toStdString();
                EXPECT_EQ(contentOf(file), before);
                EXPECT_EQ(entriesOf(where), entries) << "nothing is written beside the source";
                continue;
            }
            EXPECT_EQ(outcome.reply.text, "");
            EXPECT_NE(contentOf(file), before);
            // Beside the file: its backup, and the symbol file every parse writes.
            QStringList after = entriesOf(where);
            after.removeIf([](const QString& entry) { return entry.endsWith(".wks"); });
            ASSERT_EQ(after.size(), 2) << after.join(", ").toStdString();
            const QString backup = after.at(after.at(0) == source.name ? 1 : 0);
            EXPECT_TRUE(backup.endsWith(".bak")) << backup.toStdString();
            EXPECT_EQ(contentOf(where + "/" + backup), before);
        }
    }
    EXPECT_EQ(closeServer(server), 0);
}

// Nothing names a display: neither an X server, nor Wayland, nor a Qt platform.
class TNoDisplay {
    TEnvironmentValue platform_{"QT_QPA_PLATFORM", std::nullopt};
    TEnvironmentValue x_{"DISPLAY", std::nullopt};
    TEnvironmentValue wayland_{"WAYLAND_DISPLAY", std::nullopt};
};

TEST(StartWithoutDisplay, TheServerRunsAForwardingStartFormatsAndANormalStartSaysWhyItEnds) {
    TWickamSandbox sandbox;
    const TNoDisplay noDisplay;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer)) << server.errors().toStdString();

    const QString file = sandbox.writeFile("forwarded.pas", kUnformatted);
    const TWickamRun forwarded = runWickam({"-srv", "-f", "forwarded.pas"}, sandbox.workFolder());
    EXPECT_EQ(forwarded.exitCode, 0) << forwarded.errors.toStdString();
    EXPECT_NE(contentOf(file), kUnformatted) << "the server formatted the forwarded file";

    const TWickamRun normal = runWickam({});
    EXPECT_NE(normal.exitCode, 0);
    EXPECT_TRUE(normal.errors.contains("needs a display")) << normal.errors.toStdString();
    EXPECT_TRUE(server.running());
    EXPECT_EQ(closeServer(server), 0);
}

}  // namespace
