/*
 * Tests the profiler's runtime unit, generated from the template resource
 * ":/runs/InstrUnitTemplate.pas". The branch count and the timer resolution must each replace
 * exactly one template line, and every line must end in CR LF. Lines splits text on a separator,
 * and TemplateLines splits the template on LF, so generated and template lines can be compared
 * index by index. Writing the unit into a folder, and throwing when the folder is missing, are
 * checked as well.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QFile>

#include "runs/RuntimeUnit.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

// A trailing separator adds no empty last element: both "a\r\nb\r\n" and "a\r\nb" give {"a", "b"}.
std::vector<std::string> Lines(const std::string& text, const std::string& separator) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
         start = end + separator.size())
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> TemplateLines() {
    QFile file(QStringLiteral(":/runs/InstrUnitTemplate.pas"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return Lines(file.readAll().toStdString(), "\n");
}

struct GeneratorCase {
    std::int32_t maxHit;
    int profilerRes;
    const char* maxHitLine;
    const char* timerLine;
};

// profilerRes selects the timer period. Values 0 to 4 give 1, 10, 50, 100 and 250, and the
// out-of-range 9 falls back to 1. maxHit is written as given, including -1 and 40000.
const GeneratorCase kGeneratorCases[] = {
    {-1, 0, "  max_hit = -1;", "  TimerID := timeSetEvent(1, 1, lpTimerProc, 0, TIME_PERIODIC);"},
    {0, 1, "  max_hit = 0;", "  TimerID := timeSetEvent(1, 10, lpTimerProc, 0, TIME_PERIODIC);"},
    {7, 2, "  max_hit = 7;", "  TimerID := timeSetEvent(1, 50, lpTimerProc, 0, TIME_PERIODIC);"},
    {40000, 3, "  max_hit = 40000;",
     "  TimerID := timeSetEvent(1, 100, lpTimerProc, 0, TIME_PERIODIC);"},
    {12, 4, "  max_hit = 12;", "  TimerID := timeSetEvent(1, 250, lpTimerProc, 0, TIME_PERIODIC);"},
    {12, 9, "  max_hit = 12;", "  TimerID := timeSetEvent(1, 1, lpTimerProc, 0, TIME_PERIODIC);"},
};

// Every line but the two substituted ones is the template's, each ends with
// CR LF, and the unit ends with "end.".
void ExpectGenerated(const GeneratorCase& c) {
    SCOPED_TRACE(c.maxHitLine + std::string(" / ") + c.timerLine);
    const std::string text = RuntimeUnitText(c.maxHit, c.profilerRes);
    ASSERT_TRUE(text.ends_with("end.\r\n"));
    const std::vector<std::string> lines = Lines(text, "\r\n");
    const std::vector<std::string> templateLines = TemplateLines();
    // Lines are matched by index, so the generator must keep the template's line order, with no
    // line inserted or removed before the end.
    ASSERT_LE(lines.size(), templateLines.size());
    int substituted = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // A bare LF left inside a line would mean that a template line ending was not turned into
        // CR LF.
        EXPECT_EQ(lines[index].find('\n'), std::string::npos);
        if (lines[index] == c.maxHitLine || lines[index] == c.timerLine)
            ++substituted;
        else
            EXPECT_EQ(lines[index], templateLines[index]);
    }
    // Both substituted lines must appear. Any other difference already fails the per-line
    // comparison above.
    EXPECT_EQ(substituted, 2);
    EXPECT_EQ(lines.front(),
              "// Profiler tool unit - please be do not modify. This file is created "
              "automatically.");
}

}  // namespace

TEST(RuntimeUnit, SubstitutesBranchCountAndResolution) {
    for (const GeneratorCase& c : kGeneratorCases)
        ExpectGenerated(c);
}

TEST(RuntimeUnit, WritesTheUnitIntoTheFolder) {
    TTempFolder folder;
    // The file is named _Instr_.pas and holds exactly RuntimeUnitText for the same arguments.
    WriteRuntimeUnit(folder.Path(), 5, 0);
    EXPECT_EQ(ReadBytes(folder.File("_Instr_.pas")), RuntimeUnitText(5, 0));
}

TEST(RuntimeUnit, UnwritableFolderThrows) {
    TTempFolder folder;
    // The target folder does not exist, so the write throws std::runtime_error.
    EXPECT_THROW(WriteRuntimeUnit(folder.File("missing"), 5, 0), std::runtime_error);
}
