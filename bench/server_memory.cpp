// The server's memory around large requests: one server instance in a private
// runtime folder formats ("-f") a 100 MB unit on one line of each shape (short
// statements, one string literal, one comment) and then 120 units of 4 MB one
// after another; then it formats a 7 MB unit of 60,000 routines and carries
// out the chart, scope-check and call-graph commands ("-s", "-sj", "-k",
// "-cg") on it and on each of the three 100 MB units. For each request it
// prints the server's peak resident memory above its size when the request
// came (goal: at most three times the file's size plus 10 MB, ten times plus
// 20 MB for a command that builds charts), the same peak above its size after
// start-up (which adds what earlier requests left, such as the names the
// server learned), and its resident memory once it is idle again (goal:
// within 20 MB of its size after start-up). The peak is the kernel's own
// (VmHWM), reset before every request. Every unit is generated into a
// temporary folder.
//
//   server_memory [wickam program]   (default: the program built beside this bench)

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/BenchServer.h"
#include "platform/MessageClient.h"
#include "platform/MessageEndpoint.h"
#include "platform/WindowRegistry.h"

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kLargeUnit = 100 * kMegabyte;
constexpr qint64 kSmallUnit = 4 * kMegabyte;
constexpr int kSmallRequests = 120;
constexpr qint64 kRoutinesUnit = 7 * kMegabyte;  // about 60,000 routines

// A unit of exactly `size` bytes on one line: `head`, `fill` repeated, `tail`.
QByteArray oneLineUnit(qint64 size, const QByteArray& head, const QByteArray& fill,
                       const QByteArray& tail) {
    QByteArray text = head;
    text.reserve(size);
    while (text.size() + fill.size() + tail.size() <= size)
        text += fill;
    text += QByteArray(size - text.size() - tail.size(), ' ');
    return text + tail;
}

// A unit of about `size` bytes of small routines, each with a comment block
// to generate.
QByteArray routinesUnit(qint64 size) {
    QByteArray text = "unit Routines; interface implementation\n";
    for (int routine = 0; text.size() < size; ++routine) {
        const QByteArray number = QByteArray::number(routine);
        text += "procedure P" + number + "(a: Integer); var i: Integer; begin for i := 0 to a do " +
                "if i > 5 then P" + number + "(i - 1) else Writeln('routine " + number +
                "'); end;\n";
    }
    return text + "end.\n";
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The kernel starts the process's peak anew from its present size.
void resetPeak(qint64 pid) {
    QFile file(QString("/proc/%1/clear_refs").arg(pid));
    if (file.open(QIODevice::WriteOnly)) file.write("5");
}

// Whether `outcome` is a command's documented answer on this server, which
// runs without a display: it does not offer "-cg", which opens the call-graph
// window, and answers 5 (its memory is measured all the same); findings longer
// than an answer may be are told by their length, with 5.
bool documentedAnswer(const char* command, const TSendOutcome& outcome) {
    if (outcome.delivery != TDelivery::Answered) return false;
    if (QByteArray(command) == "-cg") return outcome.reply.result == 5;
    const QString tooLong = AnswerTooLongText(0).section(')', 1);
    return outcome.reply.result == 0 || (QByteArray(command) == "-k" && outcome.reply.result == 5 &&
                                         outcome.reply.text.endsWith(tooLong));
}

struct TRequestMemory {
    bool answered = false;  // answered, with the documented exit code
    QString reply;
    qint64 peakKb = -1;           // above the server's size when the request came
    qint64 peakOverStartKb = -1;  // above the size after start-up
    qint64 idleKb = -1;           // above the size after start-up
};

// Carries out `command` on `file` in the server and measures it.
TRequestMemory request(const TWindowInfo& window, qint64 pid, qint64 startKb, const QString& file,
                       const char* command = "-f") {
    resetPeak(pid);
    const qint64 beforeKb = StatusKb(pid, "VmRSS");
    const TSendOutcome outcome = TMessageClient::sendMessage(
        window, TMessageKind::Arguments, 0, "wickam -srv \"" + file + "\" " + command,
        QDeadlineTimer(1800000));
    TRequestMemory memory;
    memory.answered = documentedAnswer(command, outcome);
    memory.reply = outcome.delivery == TDelivery::Answered ? outcome.reply.text : outcome.error;
    memory.peakKb = StatusKb(pid, "VmHWM") - beforeKb;
    memory.peakOverStartKb = StatusKb(pid, "VmHWM") - startKb;
    // Idle: the server gives back what sending the answer freed once the answer
    // is out, in its next turn of the event loop; a round trip (asking the
    // server to show its main window, which it never shows) waits for that.
    TMessageClient::sendMessage(window, TMessageKind::Show, 0, {}, QDeadlineTimer(60000));
    memory.idleKb = StatusKb(pid, "VmRSS") - startKb;
    return memory;
}

bool buildsCharts(const char* command) {
    return QByteArray(command) == "-s" || QByteArray(command) == "-sj";
}

void printRow(const char* name, qint64 bytes, const TRequestMemory& memory,
              const char* command = "-f") {
    const double megabytes = double(bytes) / kMegabyte;
    const double allowance = buildsCharts(command) ? 10.0 * megabytes + 20 : 3.0 * megabytes + 10;
    std::printf(
        "%-4s %-22s %7.1f MB  peak %7.1f MB (goal %6.1f; %7.1f over start-up)  idle %+6.1f MB "
        "(goal 20)%s%s\n",
        command, name, megabytes, double(memory.peakKb) / 1024, allowance,
        double(memory.peakOverStartKb) / 1024, double(memory.idleKb) / 1024,
        memory.answered ? "" : "  FAILED: ",
        memory.answered ? "" : memory.reply.left(120).toLocal8Bit().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : WK_WICKAM_BINARY;
    QTemporaryDir root;
    UsePrivateFoldersBelow(root.path());
    QDir(root.path()).mkpath("work");
    const QString work = root.path() + "/work";

    QProcess server;
    const std::optional<TWindowInfo> window = StartServer(server, program);
    if (!window) {
        std::fprintf(stderr, "server_memory: the server did not start\n");
        return 1;
    }
    // Settled: what the first request loads once (word lists, settings) counts
    // to the server's size, as it stays loaded.
    const QString warmUp = work + "/warmup.pas";
    writeFile(warmUp, routinesUnit(64 * 1024));
    const qint64 pid = server.processId();
    request(*window, pid, 0, warmUp);
    request(*window, pid, 0, warmUp, "-s");
    const qint64 startKb = StatusKb(pid, "VmRSS");
    std::printf("server after start-up: %.1f MB\n", double(startKb) / 1024);

    const struct {
        const char* name;
        QByteArray head, fill, tail;
    } shapes[] = {
        {"statements",
         "unit Statements; interface implementation procedure P; var a: Integer; begin ", "x:=1;",
         "end; end."},
        {"one string literal", "unit Literal; interface implementation const S = '", "x",
         "'; end."},
        {"one comment", "unit Remark; interface implementation { ", "x", " } end."},
    };
    bool allAnswered = true;
    for (const auto& shape : shapes) {
        const QString file = work + "/large.pas";
        if (!writeFile(file, oneLineUnit(kLargeUnit, shape.head, shape.fill, shape.tail))) return 1;
        const TRequestMemory memory = request(*window, pid, startKb, file);
        allAnswered = allAnswered && memory.answered;
        printRow(shape.name, kLargeUnit, memory);
        QFile::remove(file);
    }

    const QByteArray small = routinesUnit(kSmallUnit);
    TRequestMemory worst;
    worst.answered = true;
    for (int round = 0; round < kSmallRequests; ++round) {
        const QString file = work + "/small.pas";
        writeFile(file, small);
        const TRequestMemory memory = request(*window, pid, startKb, file);
        worst.answered = worst.answered && memory.answered;
        worst.peakKb = std::max(worst.peakKb, memory.peakKb);
        worst.peakOverStartKb = std::max(worst.peakOverStartKb, memory.peakOverStartKb);
        worst.idleKb = std::max(worst.idleKb, memory.idleKb);
    }
    allAnswered = allAnswered && worst.answered;
    std::printf("%d requests, the largest peak and idle size:\n", kSmallRequests);
    printRow("routines", small.size(), worst);

    // The commands that go beyond formatting, each on every unit; a chart
    // command's answer (a window or a page) is no failure.
    struct TUnit {
        const char* name;
        QByteArray text;
    };
    std::vector<TUnit> units = {{"60,000 routines", routinesUnit(kRoutinesUnit)}};
    for (const auto& shape : shapes)
        units.push_back({shape.name, {}});
    for (std::size_t index = 0; index < units.size(); ++index) {
        const QString file = work + "/unit.pas";
        const QByteArray text = index == 0
                                    ? units[0].text
                                    : oneLineUnit(kLargeUnit, shapes[index - 1].head,
                                                  shapes[index - 1].fill, shapes[index - 1].tail);
        for (const char* command : {"-f", "-s", "-sj", "-k", "-cg"}) {
            // The one-line units were formatted above.
            if (index > 0 && QByteArray(command) == "-f") continue;
            // Each command meets the source as written, not another one's output.
            if (!writeFile(file, text)) return 1;
            const TRequestMemory memory = request(*window, pid, startKb, file, command);
            allAnswered = allAnswered && memory.answered;
            printRow(units[index].name, text.size(), memory, command);
        }
        QFile::remove(file);
    }
    units.clear();
    std::printf("server after the last request: %.1f MB\n", double(StatusKb(pid, "VmRSS")) / 1024);

    if (const auto monitor = TWindowRegistry::findWindow("TFrmMonitorBrindlewick"))
        TMessageClient::sendMessage(*monitor, TMessageKind::Close, 0, {}, QDeadlineTimer(10000));
    if (!server.waitForFinished(30000)) server.kill();
    return allAnswered ? 0 : 1;
}
