// What a running server writes, tried through real requests in a private
// runtime folder: a link planted in the results folder is replaced and what
// it names stays as it was; a request that fails writes nothing and says so
// in its exit code; a source edited while it is formatted keeps the edit.

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "engine/PasPPrint.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/EngineTestKit.h"
#include "engine/tests/support/ScopedResultsFolder.h"
#include "platform/tests/support/WickamProcess.h"

namespace {

const QString& kServer = kServerWindowClass;

QString resultsFolder(const TWickamSandbox& sandbox) {
    return sandbox.root() + "/data/results";
}

int closeServer(TWickamProcess& server) {
    EXPECT_EQ(sendTo(kMonitorWindowClass, TMessageKind::Close).delivery, TDelivery::Answered);
    return server.finish();
}

// Every name in `folder` that holds `part`, hidden ones included, separated by blanks.
std::string namesIn(const QString& folder, const QString& part = {}) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
        .filter(part)
        .join(' ')
        .toStdString();
}

// A unit of `routines` small routines, each of which the formatter lays out anew.
QByteArray unitOf(const QByteArray& name, int routines) {
    QByteArray text = "unit " + name + "; interface implementation\n";
    for (int routine = 0; routine < routines; ++routine) {
        const QByteArray number = QByteArray::number(routine);
        text += "procedure P" + number + "; begin if true then P" + number + "; end;\n";
    }
    return text + "end.\n";
}

TEST(ServerWrites, ALinkPlantedInTheResultsFolderIsReplacedAndWhatItNamesStays) {
    TWickamSandbox sandbox;
    const QString results = resultsFolder(sandbox);
    ASSERT_TRUE(QDir().mkpath(results));
    const QString victim = sandbox.root() + "/home/victim";
    const QString other = sandbox.writeFile("r2.pas", kUnformatted);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    for (const char* command : {"-s", "-sj", "-kh"}) {
        SCOPED_TRACE(command);
        QFile::remove(results + "/r2.pas");
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("the victim's own text\n");
        file.close();
        ASSERT_TRUE(QFile::link(victim, results + "/r2.pas"));

        const TWickamRun run = runWickam({"-srv", other, command});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(contentOf(victim), "the victim's own text\n");
        const QFileInfo output(results + "/r2.pas");
        EXPECT_FALSE(output.isSymLink()) << "the link was replaced by the output";
        EXPECT_TRUE(contentOf(output.filePath()).contains("procedure P;"));
    }
    EXPECT_EQ(contentOf(other), kUnformatted) << "the source itself stays as it was";
    EXPECT_EQ(closeServer(server), 0);
}

// The declarations of one unit, `count` variables "v0", "v1", ... in its interface.
QByteArray unitOfVariables(const QByteArray& name, int count) {
    QByteArray text = "unit " + name + "; interface var v0";
    for (int index = 1; index < count; ++index)
        text += ", v" + QByteArray::number(index);
    return text + ": Integer; implementation end.";
}

// A unit that parses up to its implementation and fails there, and a unit
// whose symbol file cannot count its 65,536 declarations.
TEST(ServerWrites, AFailedFormatWritesNothingAnywhereAndFailsInItsExitCode) {
    TWickamSandbox sandbox;
    const QByteArray broken =
        "unit Broken; interface procedure P; implementation procedure P; begin if then ; end; "
        "end.";
    const QByteArray huge = unitOfVariables("Huge", 65536);
    const struct {
        const char* name;
        QByteArray text;
        int exitCode;
        QString answer;
    } cases[] = {
        {"broken.pas", broken, 4, "Illegal Identifier: then"},
        {"huge.pas", huge, 5, "Error writing symbol tree file"},
    };
    for (const auto& c : cases)
        sandbox.writeFile(c.name, c.text);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    for (const auto& c : cases) {
        for (const char* command : {"-f", "-s"}) {
            SCOPED_TRACE(std::string(c.name) + " " + command);
            const QString source = sandbox.workFolder() + "/" + c.name;
            const TWickamRun run = runWickam({"-srv", source, command});
            EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
            EXPECT_TRUE(run.output.contains(c.answer)) << run.output.toStdString();
            EXPECT_EQ(contentOf(source), c.text);
            // No symbol file, first-pass text, backup or temporary file.
            EXPECT_EQ(namesIn(sandbox.workFolder()), "broken.pas huge.pas");
            EXPECT_EQ(namesIn(resultsFolder(sandbox), QString(c.name).section('.', 0, 0)), "");
        }
    }
    EXPECT_EQ(closeServer(server), 0);
}

// A string constant longer than a symbol file's text (two bytes of length)
// is no failure: the unit is formatted, and its symbol file keeps the start
// of the value, as long as the file holds it.
TEST(ServerWrites, AConstantLongerThanTheSymbolFileHoldsIsKeptCutShort) {
    TWickamSandbox sandbox;
    constexpr int kLongest = 65535;  // a text of the symbol file, "=" and the value
    const QByteArray value(70000, 'x');
    const QByteArray text = "unit Long; interface const S = '" + value + "'; implementation end.";
    const QString source = sandbox.writeFile("long.pas", text);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const TWickamRun run = runWickam({"-srv", source, "-s"});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(contentOf(resultsFolder(sandbox) + "/long.pas").contains(value));
    const QByteArray symbols = contentOf(resultsFolder(sandbox) + "/long.wks");
    const QByteArray kept = "=" + value.left(kLongest - 1);
    const qsizetype at = symbols.indexOf(kept);
    ASSERT_GE(at, 2) << "the value's start is kept";
    EXPECT_NE(symbols.mid(at + kept.size(), 1), "x") << "and no more than the file holds";
    const auto length = static_cast<unsigned char>(symbols[at - 2]) |
                        static_cast<unsigned char>(symbols[at - 1]) << 8;
    EXPECT_EQ(length, kLongest);
    EXPECT_EQ(closeServer(server), 0);
}

// The workbench's engine, formatting in this process with the server's data
// folder; when its parse has chosen its output file, the server charts
// ("-s", which formats into the results folder) another unit of the same name.
class TServerFormatsMeanwhile : public IProgressHost {
  public:
    explicit TServerFormatsMeanwhile(QString source) : Source(std::move(source)) {}
    void showProgress(bool shown) override {
        if (shown && !Run) Run = runWickam({"-srv", Source, "-s"});
    }
    const QString Source;
    std::optional<TWickamRun> Run;
};

// The server and a normal instance share the data folder. While the
// workbench formats "u.pas" of one folder, the server charts the "u.pas" of
// another and puts it in the place both were offered: that output stays and
// is recorded as the server's source's; the workbench's format writes nothing
// there and says why.
TEST(ServerWrites, TwoWritersNeverShareOnePlaceInTheResultsFolder) {
    TWickamSandbox sandbox;
    ASSERT_TRUE(QDir(sandbox.workFolder()).mkpath("mine") &&
                QDir(sandbox.workFolder()).mkpath("theirs"));
    const QString mine =
        sandbox.writeFile("mine/u.pas",
                          "unit u; interface procedure Mine; implementation procedure Mine; "
                          "begin end; end.");
    const QString theirs =
        sandbox.writeFile("theirs/u.pas",
                          "unit u; interface procedure Theirs; implementation procedure Theirs; "
                          "begin end; end.");
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));

    const TScopedResultsFolder results((sandbox.root() + "/data").toStdString());
    TScopedDictionary dictionary;
    TServerFormatsMeanwhile meanwhile(theirs);
    std::string failure;
    {
        TPasPPrint engine;
        engine.Progress = &meanwhile;
        engine.SetFileName(mine.toStdString());
        try {
            engine.ParserExecute();
        } catch (const std::runtime_error& error) {
            failure = error.what();
        }
    }

    ASSERT_TRUE(meanwhile.Run.has_value());
    EXPECT_EQ(meanwhile.Run->exitCode, 0) << meanwhile.Run->output.toStdString();
    const QByteArray output = contentOf(resultsFolder(sandbox) + "/u.pas");
    EXPECT_TRUE(output.contains("procedure Theirs")) << output.toStdString();
    EXPECT_FALSE(output.contains("procedure Mine")) << "the server's output was overwritten";
    EXPECT_TRUE(contentOf(resultsFolder(sandbox) + "/.sources").contains("theirs/u.pas"));
    EXPECT_NE(failure.find("was taken by another source"), std::string::npos) << failure;
    EXPECT_EQ(contentOf(mine).contains("procedure Mine"), true) << "the source stays";
    EXPECT_EQ(closeServer(server), 0);
}

// The server may write no file larger than the limit; the formatted copy of
// the unit is larger (its source is not). SIGXFSZ would end it: ignored here, an ignored signal
// stays ignored in the started program, whose writes then fail with EFBIG as
// on a full disk.
TEST(ServerWrites, AnOutputThatCannotBeWrittenFailsTheRequest) {
    const QString prlimit = QStandardPaths::findExecutable("prlimit");
    if (prlimit.isEmpty()) GTEST_SKIP() << "prlimit is not installed";
    TWickamSandbox sandbox;
    constexpr int kLimit = 256 * 1024;
    // Its comment blocks alone make its copy ten times as large.
    const QByteArray text = unitOf("Large", 4000);
    const QString source = sandbox.writeFile("large.pas", text);
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    TWickamProcess server({"--fsize=" + QString::number(kLimit), WK_WICKAM_BINARY, "-srv"}, {},
                          prlimit);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    ASSERT_TRUE(server.waitForWindow(kServer));

    const TWickamRun run = runWickam({"-srv", source, "-s"});
    EXPECT_EQ(run.exitCode, 5) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("File too large")) << run.output.toStdString();
    EXPECT_EQ(contentOf(source), text);
    EXPECT_EQ(namesIn(resultsFolder(sandbox), "large"), "");
    EXPECT_EQ(namesIn(sandbox.workFolder()), "large.pas");
    EXPECT_EQ(closeServer(server), 0);
}

// The text of `routines` small routines, as an include holds them.
QByteArray routinesOf(int routines) {
    QByteArray text;
    for (int routine = 0; routine < routines; ++routine) {
        const QByteArray number = QByteArray::number(routine);
        text += "procedure P" + number + "; begin if true then P" + number + "; end;\n";
    }
    return text;
}

// The edit is made as soon as the server has read the edited file (the kernel
// reports the close of its read), while the unit's format still runs: the
// unit itself, or an include formatted in place with it.
TEST(ServerWrites, ASourceEditedWhileItIsFormattedKeepsTheEdit) {
    const struct {
        const char* name;
        QByteArray unit;
        QByteArray include;  // "edited.inc" beside the unit, when not empty
        QString edited;
    } cases[] = {
        {"the unit", unitOf("Edited", 40000), {}, "edited.pp"},
        {"its include", "unit Edited; interface implementation\n{$I edited.inc}\nend.\n",
         routinesOf(40000), "edited.inc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWickamSandbox sandbox;
        const QString source = sandbox.writeFile("edited.pp", c.unit);
        if (!c.include.isEmpty()) sandbox.writeFile("edited.inc", c.include);
        const QString edited = sandbox.workFolder() + "/" + c.edited;
        const QByteArray text = contentOf(edited);
        TWickamProcess server({"-srv"});
        ASSERT_TRUE(server.waitForWindow(kServer));
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(
            ::inotify_add_watch(watch, QFile::encodeName(edited).constData(), IN_CLOSE_NOWRITE), 0);

        TWickamProcess request({"-srv", source, "-f"});
        pollfd readable{watch, POLLIN, 0};
        ASSERT_EQ(::poll(&readable, 1, 60000), 1) << "the server read the file";
        alignas(inotify_event) char event[sizeof(inotify_event) + 256];
        ASSERT_GT(::read(watch, event, sizeof event), 0);
        QFile file(edited);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("// EDIT\n");
        file.close();
        ::close(watch);

        EXPECT_EQ(request.finish(), 5);
        const QString answer = request.output();
        EXPECT_TRUE(answer.contains(edited + " changed while it was formatted"))
            << answer.toStdString();
        EXPECT_EQ(contentOf(edited), text + "// EDIT\n") << "the user's text stays, edit included";
        if (edited != source) {
            EXPECT_EQ(contentOf(source), c.unit) << "nothing of the parse was written";
        }
        EXPECT_EQ(namesIn(sandbox.workFolder()),
                  c.include.isEmpty() ? "edited.pp" : "edited.inc edited.pp");
        EXPECT_EQ(closeServer(server), 0);
    }
}

}  // namespace
