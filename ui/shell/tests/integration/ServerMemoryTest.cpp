// What a running server takes and keeps for a request, tried through a real
// server in a private runtime folder: after the chart commands on a unit of
// many routines, the idle server is back near its size after start-up, as the
// kernel counts it (a server without a display shows no charts, so it keeps
// none, and the names it learns from the unit lie together), and the chart
// command peaks within its share of the file's size.

#include <unistd.h>

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>

#include "platform/tests/support/WickamProcess.h"

namespace {

// The resident size of process `pid` in kB, as the kernel counts it
// (/proc/<pid>/statm: its second figure, in pages); -1 when unknown.
qint64 residentKb(qint64 pid) {
    QFile file(QString("/proc/%1/statm").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> figures = file.readAll().split(' ');
    return figures.size() > 1 ? figures[1].toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// A unit of `routines` routines, each with a loop, a branch and two statements:
// eight chart blocks a routine.
QByteArray routinesUnit(int routines) {
    QByteArray text = "unit Routines; interface implementation\n";
    for (int routine = 0; routine < routines; ++routine) {
        const QByteArray number = QByteArray::number(routine);
        text += "procedure P" + number + "(a: Integer); var i: Integer; begin for i := 0 to a do " +
                "if i > 5 then P" + number + "(i - 1) else Writeln('routine " + number +
                "'); end;\n";
    }
    return text + "end.\n";
}

// The kernel's peak of process `pid` (VmHWM) starts anew from its present size.
void resetPeak(qint64 pid) {
    QFile file(QString("/proc/%1/clear_refs").arg(pid));
    if (file.open(QIODevice::WriteOnly)) file.write("5");
}

// The peak resident size of process `pid` in kB (VmHWM of
// /proc/<pid>/status); -1 when unknown.
qint64 peakKb(qint64 pid) {
    QFile file(QString("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// What an idle server may hold above its size after start-up.
constexpr qint64 kIdleAllowanceKb = 20 * 1024;

// A server that has carried out "-f", "-s" and "-sj" on a small unit in
// `sandbox`: what the first requests load once (fonts, word lists) counts to
// its size after start-up.
void WarmUp(const TWickamSandbox& sandbox) {
    const QString warmUp = sandbox.writeFile("warmup.pas", routinesUnit(200));
    for (const char* command : {"-f", "-s", "-sj"}) {
        const TWickamRun run = runWickam({"-srv", warmUp, command});
        ASSERT_EQ(run.exitCode, 0) << command << " " << run.output.toStdString();
    }
}

// Carries out `command` on `file` in the server and waits for its answer
// directly: a start that hands the request on stops waiting after 20
// seconds, which a slow machine may need. The bound only guards against a hang.
TSendOutcome Request(const QString& file, const char* command) {
    return sendTo(kServerWindowClass, TMessageKind::Arguments,
                  QString("wickam -srv \"%1\" %2").arg(file, command), QDeadlineTimer(1800000));
}

TEST(ServerMemory, AfterTheChartCommandsTheIdleServerIsBackNearItsSizeAfterStartUp) {
    TWickamSandbox sandbox;
    // About 2.3 MB: its charts alone would hold several times the allowance.
    const QString large = sandbox.writeFile("large.pas", routinesUnit(20000));
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServerWindowClass));
    ASSERT_NO_FATAL_FAILURE(WarmUp(sandbox));
    const qint64 startKb = residentKb(server.pid());
    ASSERT_GT(startKb, 0);

    for (const char* command : {"-s", "-sj"}) {
        SCOPED_TRACE(command);
        const TSendOutcome outcome = Request(large, command);
        ASSERT_EQ(outcome.delivery, TDelivery::Answered) << outcome.error.toStdString();
        ASSERT_EQ(outcome.reply.result, 0) << outcome.reply.text.toStdString();
        const qint64 idleKb = residentKb(server.pid());
        EXPECT_LE(idleKb - startKb, kIdleAllowanceKb)
            << "after start-up " << startKb / 1024 << " MB, idle now " << idleKb / 1024 << " MB";
    }
    EXPECT_EQ(sendTo(kMonitorWindowClass, TMessageKind::Close).delivery, TDelivery::Answered);
    EXPECT_EQ(server.finish(), 0);
}

// A unit of 60,000 routines (about 7 MB) teaches the server 60,000 new names,
// which it keeps; the request's own records must still go back to the system.
TEST(ServerMemory, ChartsOfSixtyThousandRoutinesPeakWithinTheirShareAndLeaveTheServerNearItsSize) {
    TWickamSandbox sandbox;
    const QByteArray unit = routinesUnit(60000);
    const QString file = sandbox.writeFile("large.pas", unit);
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServerWindowClass));
    ASSERT_NO_FATAL_FAILURE(WarmUp(sandbox));
    const qint64 startKb = residentKb(server.pid());
    ASSERT_GT(startKb, 0);

    resetPeak(server.pid());
    const TSendOutcome outcome = Request(file, "-s");
    ASSERT_EQ(outcome.delivery, TDelivery::Answered) << outcome.error.toStdString();
    ASSERT_EQ(outcome.reply.result, 0) << outcome.reply.text.toStdString();
    // A command that builds charts: ten times the file's size plus 20 MB.
    const qint64 peakAllowanceKb = 10 * unit.size() / 1024 + 20 * 1024;
    EXPECT_LE(peakKb(server.pid()) - startKb, peakAllowanceKb)
        << "after start-up " << startKb / 1024 << " MB, peak " << peakKb(server.pid()) / 1024
        << " MB";
    const qint64 idleKb = residentKb(server.pid());
    EXPECT_LE(idleKb - startKb, kIdleAllowanceKb)
        << "after start-up " << startKb / 1024 << " MB, idle now " << idleKb / 1024 << " MB";
    EXPECT_EQ(sendTo(kMonitorWindowClass, TMessageKind::Close).delivery, TDelivery::Answered);
    EXPECT_EQ(server.finish(), 0);
}

}  // namespace
