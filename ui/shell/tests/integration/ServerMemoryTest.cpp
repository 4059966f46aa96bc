// What a running server takes and keeps for a request, tried through a real
// server in a private runtime folder: after the chart commands on a unit of
// many routines, the idle server is back near its size after start-up, as the
// kernel counts it (a server without a display shows no charts, so it keeps
// none, and the names it learns from the unit lie together), and the chart
// and scope-check commands peak within their share of the file's size.

#include <unistd.h>

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "platform/MessageEndpoint.h"
#include "platform/tests/support/WickamProcess.h"
#include "ui/shell/tests/support/GeneratedUnits.h"

namespace {

// The resident size of process `pid` in kB, as the kernel counts it
// (/proc/<pid>/statm: its second figure, in pages); -1 when unknown.
qint64 residentKb(qint64 pid) {
    QFile file(QString("/proc/%1/statm").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> figures = file.readAll().split(' ');
    return figures.size() > 1 ? figures[1].toLongLong() * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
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
    const QString warmUp = sandbox.writeFile("warmup.pas", RoutinesUnit(200));
    for (const char* command : {"-f", "-s", "-sj"}) {
        const TWickamRun run = runWickam({"-srv", warmUp, command});
        ASSERT_EQ(run.exitCode, 0) << command << " " << run.output.toStdString();
    }
}

// How long a request to a server, or its end, may take before the test takes
// it for a hang.
constexpr int kRequestBoundMs = 30 * 60 * 1000;

// Carries out `command` on `file` in the server and waits for its answer
// directly: a start that hands the request on stops waiting after 20
// seconds, which a slow machine may need. The bound only guards against a hang.
TSendOutcome Request(const QString& file, const char* command) {
    return sendTo(kServerWindowClass, TMessageKind::Arguments,
                  QString("wickam -srv \"%1\" %2").arg(file, command),
                  QDeadlineTimer(kRequestBoundMs));
}

TEST(ServerMemory, AfterTheChartCommandsTheIdleServerIsBackNearItsSizeAfterStartUp) {
    TWickamSandbox sandbox;
    // About 2.3 MB: its charts alone would hold several times the allowance.
    const QString large = sandbox.writeFile("large.pas", RoutinesUnit(20000));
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
    // At its end the server deletes the page's 20,000 pictures: seconds on an
    // idle machine, more than a minute on a busy one. The bound only guards
    // against a hang.
    EXPECT_EQ(server.finish(QDeadlineTimer(kRequestBoundMs)), 0);
}

// A routine of `statements` statements `x:=1;` on one line.
QByteArray statementsUnit(int statements) {
    return "unit Statements; interface implementation procedure P; var a: Integer; begin " +
           QByteArray("x:=1;").repeated(statements) + "end; end.";
}

// A unit of one constant whose string literal makes it `bytes` long.
QByteArray literalUnit(int bytes) {
    const QByteArray head = "unit Literal; interface implementation const S = '";
    const QByteArray tail = "'; end.";
    return head + QByteArray(bytes - head.size() - tail.size(), 'x') + tail;
}

// A unit of one routine whose body holds `open`, as many "x" as make the
// unit `bytes` long, and `close`.
QByteArray routineHoldingUnit(const QByteArray& open, const QByteArray& close, int bytes) {
    const QByteArray head =
        "unit Remark; interface implementation procedure P; var s: string; begin " + open;
    const QByteArray tail = close + " end; end.";
    return head + QByteArray(bytes - head.size() - tail.size(), 'x') + tail;
}

// A unit of one routine whose comment makes it `bytes` long.
QByteArray commentInRoutineUnit(int bytes) {
    return routineHoldingUnit("{ ", " }", bytes);
}

// A unit of one routine whose string literal makes it `bytes` long.
QByteArray literalInRoutineUnit(int bytes) {
    return routineHoldingUnit("s := '", "';", bytes);
}

// Each command peaks within its share of the file's size (ten times plus 20 MB
// for one that builds charts, three times plus 10 MB for another) and leaves
// the idle server near its size after start-up. A unit of 60,000 routines
// (about 7 MB) teaches the server 60,000 new names, which it keeps; the
// request's own records must still go back to the system. "-s" builds no
// charts on a server without a display; "-sj" draws every chart of the unit
// into its page, one chart after another. The scope check reads every token
// of a routine for its code patterns: 4 MB of statements are 3.3 million of
// them in one routine; a literal outside every routine (10 MB of one
// constant) is none of them. A comment inside a routine is kept for the
// routine's comment block only where blocks are laid out, which the scope
// check does not do: 20 MB of it are the source, the token and the output
// text, no more. A format lays them out: 30 MB of comment are the token, the
// output text and the block's copy, while the source's memory goes back once
// the comment is read. So does a literal of 30 MB in a routine, whose token
// the scope check keeps for its code patterns beside the output text. A
// format keeps a record and a summary line for each of the 26,000 routines
// of a 3 MB unit until its output is written.
// Formatting 72 MB of statements holds their formatted text, twice the
// source's size, beside whatever of the source and of the lines of that text
// is still held. The findings of 50,000 routines of three incomplete code
// patterns each, about 24 MB for a unit of 4.4 MB, are more than an answer
// may carry.
TEST(ServerMemory, CommandsPeakWithinTheirShareAndLeaveTheServerNearItsSize) {
    constexpr int kRoutines = 60000;
    const QByteArray routines = RoutinesUnit(kRoutines);
    // Exit 5: the answer is longer than a reply may carry.
    constexpr int kTooLong = 5;
    const struct {
        const char* Command;
        QByteArray Unit;
        qint64 SizeFactor, ExtraMb;
        int ExitCode = 0;
    } rows[] = {
        {"-s", routines, 10, 20},
        {"-sj", routines, 10, 20},
        {"-k", statementsUnit(4 * 1024 * 1024 / 5), 3, 10},
        {"-k", literalUnit(10 * 1024 * 1024), 3, 10},
        {"-k", commentInRoutineUnit(20 * 1024 * 1024), 3, 10},
        {"-f", commentInRoutineUnit(30 * 1024 * 1024), 3, 10},
        {"-k", literalInRoutineUnit(30 * 1024 * 1024), 3, 10},
        {"-k", PatternFindingsUnit(50000), 3, 10, kTooLong},
        {"-f", RoutinesUnit(26000), 3, 10},
        {"-f", statementsUnit(72 * 1024 * 1024 / 5), 3, 10},
    };
    TWickamSandbox sandbox;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Command);
        const QString file = sandbox.writeFile("large.pas", row.Unit);
        TWickamProcess server({"-srv"});
        ASSERT_TRUE(server.waitForWindow(kServerWindowClass));
        ASSERT_NO_FATAL_FAILURE(WarmUp(sandbox));
        const qint64 startKb = residentKb(server.pid());
        ASSERT_GT(startKb, 0);

        resetPeak(server.pid());
        const TSendOutcome outcome = Request(file, row.Command);
        ASSERT_EQ(outcome.delivery, TDelivery::Answered) << outcome.error.toStdString();
        ASSERT_EQ(outcome.reply.result, row.ExitCode) << outcome.reply.text.left(500).toStdString();
        const qint64 peakAllowanceKb = row.SizeFactor * row.Unit.size() / 1024 + row.ExtraMb * 1024;
        EXPECT_LE(peakKb(server.pid()) - startKb, peakAllowanceKb)
            << "after start-up " << startKb / 1024 << " MB, peak " << peakKb(server.pid()) / 1024
            << " MB";
        const qint64 idleKb = residentKb(server.pid());
        EXPECT_LE(idleKb - startKb, kIdleAllowanceKb)
            << "after start-up " << startKb / 1024 << " MB, idle now " << idleKb / 1024 << " MB";
        if (QByteArray(row.Command) == "-sj") {
            // The page still shows every routine's chart.
            QFile page(outcome.reply.text.trimmed());
            ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << outcome.reply.text.toStdString();
            const QByteArray html = page.readAll();
            EXPECT_EQ(html.count("<b>P"), kRoutines);
            EXPECT_TRUE(html.contains("<b>P" + QByteArray::number(kRoutines - 1) + "</b>"));
        }
        // Deleting a page's 60,000 pictures at the end may take the server
        // longer than a test waits on a busy machine.
        EXPECT_EQ(sendTo(kMonitorWindowClass, TMessageKind::Close).delivery, TDelivery::Answered);
        server.finish();
    }
}

// The answer a scope check must give for PatternFindingsUnit, built from the
// answer for a few of its routines: each routine's findings read as the first
// routine's, their line numbers a fixed step further on.
class TFindingsOracle {
  public:
    // `answer`: the text answered for PatternFindingsUnit(`routines`).
    TFindingsOracle(const QString& answer, int routines) { Learn(answer, routines); }

    // The answer for PatternFindingsUnit(`routines`).
    QByteArray Text(int routines) const {
        QStringList pieces;
        for (int routine = 0; routine < routines; ++routine)
            for (const TFinding& finding : First)
                pieces.push_back(Shown(finding, routine));
        pieces.push_back(Statistic(pieces.size()));
        return pieces.join("\n\n").toUtf8();
    }

    // The most routines whose answer a reply may still carry.
    int MostRoutinesAnswered() const {
        qsizetype findings = 0;
        for (int routine = 0;; ++routine) {
            for (const TFinding& finding : First)
                findings += Shown(finding, routine).size() + 2;
            const qsizetype count = First.size() * (routine + 1);
            if (findings + Statistic(count).size() > kMaxPayload) return routine;
        }
    }

  private:
    // Learns the findings of one routine and the step between routines from
    // `answer`, the text answered for PatternFindingsUnit(`routines`).
    void Learn(const QString& answer, int routines) {
        QStringList pieces = answer.split("\n\n");
        const QString statistic = pieces.takeLast();
        EXPECT_EQ(statistic, Statistic(pieces.size())) << answer.toStdString();
        EXPECT_EQ(pieces.size() % routines, 0) << answer.toStdString();
        const qsizetype perRoutine = pieces.size() / routines;
        const QRegularExpression lines("lines (\\d+) - (\\d+),");
        for (qsizetype index = 0; index < pieces.size(); ++index) {
            const QRegularExpressionMatch match = lines.match(pieces[index]);
            ASSERT_TRUE(match.hasMatch()) << pieces[index].toStdString();
            const TFinding finding{
                QString(pieces[index])
                    .replace(match.capturedStart(1), match.capturedLength(0) - 7, "%1 - %2"),
                match.captured(1).toInt(), match.captured(2).toInt()};
            if (index < perRoutine) {
                First.push_back(finding);
                continue;
            }
            const int routine = int(index / perRoutine);
            const TFinding& first = First[index % perRoutine];
            if (index == perRoutine) Step = finding.From - first.From;
            ASSERT_EQ(finding.Text, first.Text) << index;
            ASSERT_EQ(finding.From, first.From + Step * routine) << index;
            ASSERT_EQ(finding.To, first.To + Step * routine) << index;
        }
        ASSERT_GT(Step, 0);
    }

    struct TFinding {
        QString Text;  // its line numbers as %1 and %2
        int From = 0, To = 0;
    };
    // `finding` of the first routine as routine `routine` shows it.
    QString Shown(const TFinding& finding, int routine) const {
        return finding.Text.arg(finding.From + Step * routine).arg(finding.To + Step * routine);
    }
    static QString Statistic(qsizetype findings) {
        return QString("--- %1 code patterns found; %1 were damaged ---").arg(findings);
    }

    std::vector<TFinding> First;  // the findings of the first routine
    int Step = 0;                 // the lines from one routine to the next
};

// A scope check's answer is its findings whole, up to the last byte a reply
// may carry; beyond that it fails with exit 5 and tells the exact length of
// the text it did not send, also where the findings run to several times
// what a reply may carry and the server kept only their start.
TEST(ServerMemory, AScopeCheckAnswersItsFindingsWholeOrTheirExactLength) {
    TWickamSandbox sandbox;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServerWindowClass));
    const auto check = [&sandbox](int routines) {
        const QString file = sandbox.writeFile("findings.pas", PatternFindingsUnit(routines));
        const TSendOutcome outcome = Request(file, "-k");
        EXPECT_EQ(outcome.delivery, TDelivery::Answered) << outcome.error.toStdString();
        return outcome.reply;
    };
    constexpr int kFew = 30;
    const TMessageReply few = check(kFew);
    ASSERT_EQ(few.result, 0) << few.text.toStdString();
    const TFindingsOracle oracle(few.text, kFew);
    ASSERT_FALSE(HasFatalFailure());

    const int most = oracle.MostRoutinesAnswered();
    const TMessageReply whole = check(most);
    EXPECT_EQ(whole.result, 0) << whole.text.left(500).toStdString();
    EXPECT_TRUE(whole.text.toUtf8() == oracle.Text(most)) << "the answer just within the limit";
    for (const int routines : {most + 1, 50000}) {
        SCOPED_TRACE(routines);
        const TMessageReply tooLong = check(routines);
        EXPECT_EQ(tooLong.result, 5) << tooLong.text.left(500).toStdString();
        EXPECT_EQ(tooLong.text.toStdString(),
                  AnswerTooLongText(oracle.Text(routines).size()).toStdString());
    }
    EXPECT_EQ(sendTo(kMonitorWindowClass, TMessageKind::Close).delivery, TDelivery::Answered);
    EXPECT_EQ(server.finish(QDeadlineTimer(kRequestBoundMs)), 0);
}

}  // namespace
