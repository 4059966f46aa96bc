// The probe index answers as the plain search it stands in for: from the line
// downwards, the first entry probe gives the candidate, then candidate,
// candidate - 1, ... down to 0 until an exit probe of that number is found.

#include <random>

#include <gtest/gtest.h>
#include <QStringList>

#include "runs/ProbeIndex.h"

namespace {

std::optional<std::int32_t> PlainSearch(const QStringList& lines, int line,
                                        std::int32_t lastBranch) {
    std::int32_t candidate = lastBranch;
    for (int l = line; l < lines.size(); ++l) {
        const qsizetype at = lines[l].indexOf("__i_ (");
        if (at < 0) continue;
        const qsizetype close = lines[l].indexOf(')', at);
        bool ok = false;
        const int n = lines[l].mid(at + 6, close - at - 6).toInt(&ok);
        if (!ok) continue;
        candidate = n - 1;
        break;
    }
    for (std::int32_t c = candidate; c >= 0; --c)
        for (int l = line; l < lines.size(); ++l)
            if (lines[l].contains(QStringLiteral("__e_ (%1)").arg(c))) return c;
    return std::nullopt;
}

// A unit of nested instrumented routines written with random shapes.
QStringList RandomUnit(std::mt19937& random, int routines, int firstBranch) {
    QStringList lines{"unit R;", "implementation"};
    int next = firstBranch;
    for (int r = 0; r < routines; ++r) {
        const int body = next++;
        lines << "procedure P;" << QStringLiteral("begin __i_ (%1);").arg(body);
        for (int block = random() % 3; block > 0; --block) {
            const int inner = next++;
            lines << QStringLiteral("  begin __i_ (%1);").arg(inner) << "    X;";
            if (random() % 2)
                lines << QStringLiteral("    begin __i_ (%1); Y; __e_ (%1); end;").arg(next++);
            lines << QStringLiteral("  __e_ (%1); end;").arg(inner);
        }
        lines << "  Z;" << QStringLiteral("__e_ (%1); end;").arg(body);
        if (random() % 4 == 0) lines << "{ __i_ (text) is no probe }";
    }
    lines << "end.";
    return lines;
}

TEST(ProbeIndex, AnswersAsThePlainSearchOnEveryLine) {
    std::mt19937 random(7);
    for (int unit = 0; unit < 20; ++unit) {
        const int first = 1 + static_cast<int>(random() % 50);
        const QStringList lines = RandomUnit(random, 1 + static_cast<int>(random() % 8), first);
        const TProbeIndex index(lines.join(unit % 2 ? "\r\n" : "\n"));
        const std::int32_t last = first + 40;
        for (int line = 0; line < lines.size(); ++line)
            ASSERT_EQ(index.BranchAtLine(line, last), PlainSearch(lines, line, last))
                << "unit " << unit << " line " << line << ": " << lines[line].toStdString();
    }
}

// A formatter may write the probes as it writes other calls: the same unit
// with its probes unspaced and upper-cased answers as the plain search over
// the unit as instrumenting wrote it.
TEST(ProbeIndex, AnswersAlikeForProbesAsAFormatterWritesThem) {
    std::mt19937 random(11);
    for (int unit = 0; unit < 10; ++unit) {
        const QStringList lines = RandomUnit(random, 1 + static_cast<int>(random() % 8), 1);
        QString formatted = lines.join("\n");
        formatted.replace("__i_ (", "__I_(").replace("__e_ (", "__E_(");
        const TProbeIndex index(formatted);
        for (int line = 0; line < lines.size(); ++line)
            ASSERT_EQ(index.BranchAtLine(line, 60), PlainSearch(lines, line, 60))
                << "unit " << unit << " line " << line;
    }
}

TEST(ProbeIndex, ListsTheFirstEntryProbeOfEachLineAndSkipsTextThatIsNoNumber) {
    const TProbeIndex index("begin __i_ (3); __i_ (4);\r{ __i_ (x) }\rbegin __i_ (12);\r");
    ASSERT_EQ(index.EntryProbes().size(), 2u);
    EXPECT_EQ(index.EntryProbes()[0].Line, 0);
    EXPECT_EQ(index.EntryProbes()[0].Branch, 3);
    EXPECT_EQ(index.EntryProbes()[1].Line, 2);
    EXPECT_EQ(index.EntryProbes()[1].Branch, 12);
    EXPECT_EQ(TProbeIndex("A;\nB;\n").BranchAtLine(0, 10), std::nullopt);
}

}  // namespace
