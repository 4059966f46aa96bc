// What a running server writes, tried through real requests in a private
// runtime folder: a link planted in the results folder is replaced and what
// it names stays as it was; a request that fails writes nothing and says so
// in its exit code; a source edited while it is formatted keeps the edit; a
// results folder that another process holds fails only what writes there;
// what is written from a private source is private; a name with a line
// break keeps its place; a source with several names is written for all.

#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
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
#include "ui/shell/tests/support/GeneratedUnits.h"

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

// A unit that parses up to its implementation and fails there.
const QByteArray kBroken =
    "unit Broken; interface procedure P; implementation procedure P; begin if then ; end; "
    "end.";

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

// A unit that does not parse, and a unit whose symbol file cannot count its
// 65,536 declarations.
TEST(ServerWrites, AFailedFormatWritesNothingAnywhereAndFailsInItsExitCode) {
    TWickamSandbox sandbox;
    const QByteArray& broken = kBroken;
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
    EXPECT_FALSE(contentOf(resultsFolder(sandbox) + "/.sources").contains("large.pas"))
        << "a write that failed leaves no claim";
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

struct stat statusOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// The permission bits of `path`.
mode_t modeOf(const QString& path) {
    return statusOf(path).st_mode & 07777;
}

// A unit with one routine of the given name.
QByteArray unitWith(const QByteArray& unit, const QByteArray& routine) {
    return "unit " + unit + "; interface procedure " + routine + "; implementation procedure " +
           routine + "; begin if true then " + routine + "; end; end.";
}

// Holds the results folder as another process would (a normal instance
// stopped while it writes there, or anybody's flock) while it lives.
class THeldFolder {
  public:
    explicit THeldFolder(const QString& folder)
        : descriptor_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY)) {
        EXPECT_GE(descriptor_, 0);
        EXPECT_EQ(::flock(descriptor_, LOCK_EX | LOCK_NB), 0);
    }
    ~THeldFolder() { release(); }
    void release() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }

  private:
    int descriptor_;
};

// While another process holds the results folder, a request that writes
// there fails after a bounded wait and names the holder; one that needs no
// results folder ("-f" in place) is carried out; once the folder is free the
// server writes there again.
TEST(ResultsFolderLock, AHeldFolderFailsOnlyWhatWritesThereAndNamesItsHolder) {
    TWickamSandbox sandbox;
    const QString results = resultsFolder(sandbox);
    ASSERT_TRUE(QDir().mkpath(results));
    const QString charted = sandbox.writeFile("charted.pas", unitWith("Charted", "Charted"));
    const QString inPlace = sandbox.writeFile("inplace.pas", kUnformatted);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));

    THeldFolder held(results);
    const TWickamRun chart = runWickam({"-srv", charted, "-s"});
    EXPECT_EQ(chart.exitCode, 5) << chart.output.toStdString() << chart.errors.toStdString();
    EXPECT_TRUE(chart.output.contains("is in use by process " + QString::number(::getpid())))
        << chart.output.toStdString();
    EXPECT_FALSE(QFile::exists(results + "/charted.pas"));
    const TWickamRun format = runWickam({"-srv", inPlace, "-f"});
    EXPECT_EQ(format.exitCode, 0) << format.output.toStdString() << format.errors.toStdString();
    EXPECT_NE(contentOf(inPlace), kUnformatted);

    held.release();
    const TWickamRun again = runWickam({"-srv", charted, "-s"});
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_TRUE(contentOf(results + "/charted.pas").contains("procedure Charted;"));
    EXPECT_EQ(closeServer(server), 0);
}

// Sets the process's umask (which a started server inherits) while it lives.
class TScopedUmask {
  public:
    explicit TScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~TScopedUmask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

// With the usual umask, what the server writes from a private source (its
// copies, companions, backups and pages, in place and in the results folder)
// is private too, and so is the results folder it makes.
TEST(PrivateSources, WhatIsWrittenFromAPrivateSourceIsNoMoreOpenThanIt) {
    const TScopedUmask umask(022);
    TWickamSandbox sandbox;
    const QString inPlace = sandbox.writeFile("inplace.pas", unitWith("InPlace", "Mine"));
    const QString copied = sandbox.writeFile("copied.pas", unitWith("Copied", "Mine"));
    for (const QString& source : {inPlace, copied})
        ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));

    EXPECT_EQ(runWickam({"-srv", inPlace, "-f"}).exitCode, 0);
    // Twice, so that the copy in the results folder gets its backup.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(runWickam({"-srv", copied, "-s"}).exitCode, 0);
    QStringList written = {inPlace, sandbox.workFolder() + "/inplace.bak",
                           sandbox.workFolder() + "/inplace.wks"};
    for (const char* name : {"copied.pas", "copied.bak", "copied.wks"})
        written << resultsFolder(sandbox) + "/" + name;
    for (const char* page : {"-sj", "-kh"}) {
        const TWickamRun run = runWickam({"-srv", copied, page});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        written << run.output.section('\n', 0, 0).trimmed();
    }
    for (const QString& file : written) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(modeOf(file) & ~mode_t(0600), 0u) << std::oct << modeOf(file);
    }
    EXPECT_EQ(modeOf(resultsFolder(sandbox)), 0700u) << std::oct << modeOf(resultsFolder(sandbox));
    EXPECT_EQ(closeServer(server), 0);
}

// A source that does not parse fails every command that works on it with
// exit code 4 and the first error; a command the server cannot carry out
// without a display fails with 5 and says so.
TEST(ServerExitCodes, EveryCommandSaysWhetherItsFileParsedOrWhyItWasNotCarriedOut) {
    TWickamSandbox sandbox;
    const QString broken = sandbox.writeFile("broken.pas", kBroken);
    const QString sound = sandbox.writeFile("sound.pas", kUnformatted);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const struct {
        const char* option;
        int exitCode;
        QString answer;
    } cases[] = {
        {"-k", 4, "Illegal Identifier: then"},
        {"-i", 4, "Illegal Identifier: then"},
        {"-d", 4, "Illegal Identifier: then"},
        {"-m", 5, "Not offered without a display: -m"},
        {"-cg", 5, "Not offered without a display: -cg"},
        {"-bug", 5, "Not offered without a display: -bug"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const TWickamRun run = runWickam({"-srv", broken, c.option});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.answer)) << run.output.toStdString();
        EXPECT_EQ(contentOf(broken), kBroken);
    }
    // A unit that parses is checked and instrumented: its copy in the results
    // folder carries the probes.
    for (const char* option : {"-k", "-i"}) {
        const TWickamRun run = runWickam({"-srv", sound, option});
        EXPECT_EQ(run.exitCode, 0) << option << " " << run.output.toStdString();
    }
    EXPECT_TRUE(contentOf(resultsFolder(sandbox) + "/sound.pas").contains("__i_"));
    EXPECT_EQ(contentOf(sound), kUnformatted);
    EXPECT_EQ(closeServer(server), 0);
}

// An answer longer than a reply may carry (a scope check of tens of thousands
// of routines) is never an empty success: the caller gets the whole text, or
// a failure that says why it got none.
TEST(ServerExitCodes, AnAnswerTooLongToBeSentIsAFailureThatSaysSo) {
    TWickamSandbox sandbox;
    const QString many = sandbox.writeFile("many.pas", RoutinesUnit(40000));
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const TWickamRun run = runWickam({"-srv", many, "-k"});
    if (run.exitCode == 0) {
        EXPECT_FALSE(run.output.trimmed().isEmpty()) << "an empty answer counted as success";
    } else {
        EXPECT_EQ(run.exitCode, 5) << run.output.left(500).toStdString();
        EXPECT_TRUE(run.output.contains("not sent back")) << run.output.left(500).toStdString();
    }
    EXPECT_EQ(closeServer(server), 0);
}

// A source whose name holds a line break keeps its place in the results
// folder: formatting it again neither moves it nor adds records, and a unit
// of the same name from another folder goes to that folder's sub-folder
// instead of overwriting its copy.
TEST(SourcesRecord, ANameWithALineBreakKeepsItsPlace) {
    TWickamSandbox sandbox;
    ASSERT_TRUE(QDir(sandbox.workFolder()).mkpath("one") &&
                QDir(sandbox.workFolder()).mkpath("two"));
    const QString name = "new\nline.pas";
    const QString first = sandbox.writeFile("one/" + name, unitWith("First", "First"));
    const QString second = sandbox.writeFile("two/" + name, unitWith("Second", "Second"));
    const QString results = resultsFolder(sandbox);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));

    QByteArray record;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(runWickam({"-srv", first, "-s"}).exitCode, 0);
        EXPECT_TRUE(contentOf(results + "/" + name).contains("procedure First;"));
        if (round > 0) {
            EXPECT_EQ(contentOf(results + "/.sources"), record) << "no record added";
        }
        record = contentOf(results + "/.sources");
    }
    EXPECT_EQ(runWickam({"-srv", second, "-s"}).exitCode, 0);
    EXPECT_TRUE(contentOf(results + "/" + name).contains("procedure First;"))
        << "the first source's copy stays";
    EXPECT_TRUE(contentOf(results + "/two/" + name).contains("procedure Second;"));
    EXPECT_EQ(closeServer(server), 0);
}

// A source with a second name (a hard link) formatted in place: both names
// see the new text, and the backup is a file of its own with the old one.
TEST(HardLinkedSources, EveryNameSeesTheNewTextAndTheBackupKeepsTheOld) {
    TWickamSandbox sandbox;
    ASSERT_TRUE(QDir(sandbox.workFolder()).mkpath("other"));
    const QString source = sandbox.writeFile("linked.pas", kUnformatted);
    const QString other = sandbox.workFolder() + "/other/name.pas";
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(other).constData()),
              0);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));

    const TWickamRun run = runWickam({"-srv", source, "-f"});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QByteArray formatted = contentOf(source);
    EXPECT_NE(formatted, kUnformatted);
    EXPECT_EQ(contentOf(other), formatted) << "the other name sees the new text";
    EXPECT_EQ(statusOf(source).st_ino, statusOf(other).st_ino) << "one file under both names";
    const QString backup = sandbox.workFolder() + "/linked.bak";
    EXPECT_EQ(contentOf(backup), kUnformatted);
    EXPECT_NE(statusOf(backup).st_ino, statusOf(source).st_ino) << "the backup is its own file";
    EXPECT_EQ(closeServer(server), 0);
}

}  // namespace
