// Every finding of the table-usage scan, the scope check and the pattern
// check names a file and a line of that same file: read from the named file
// by the test's own reading, the line holds the name the finding reports. The
// unit is written crowded, so formatting moves every finding lines down.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Utilities.h"
#include "engine/analyses/CodePatternRules.h"
#include "engine/analyses/CodePatterns.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

const char* const kCrowdedUnit =
    "unit UData; interface type TBase = class procedure Load; virtual; end; "
    "TData = class(TBase) procedure Load; override; end; var Counter: Integer; implementation "
    "procedure TBase.Load; begin end; "
    "procedure TData.Load; var Sql: string; Dc: Integer; begin Sql := 'select * from CUSTOMERS'; "
    "Counter := 1; BeginPaint(Dc); Draw(Dc); end; end.\n";

std::string LineOfFile(const std::string& file, int number) {
    std::istringstream lines(ReadTextFile(file));
    std::string line;
    for (int at = 1; std::getline(lines, line); ++at)
        if (at == number) return line;
    return "(no line " + std::to_string(number) + " in " + file + ")";
}

bool Holds(const std::string& line, const std::string& name) {
    return LowerCase(line).find(LowerCase(name)) != std::string::npos;
}

// A finding: the file and line it names and the name it reports there.
struct TFinding {
    std::string File;
    int Line = 0;
    std::string Name;
};

// The scope-check lines read by the test itself: a line that begins with its
// file ("f, line 7," or "f, lines 7 - 9, ...") reports the name on the line
// after it; a detail line names its file at the end ("x : T in line 7, ...
// (file f)").
std::vector<TFinding> FindingsOf(const std::vector<std::string>& lines) {
    static const std::regex leading(R"(^(/[^,]+), lines? +(\d+)[ ,])");
    static const std::regex detail(R"(^  (\w+) : .* in line (\d+), .*\(file (/.+)\)$)");
    std::vector<TFinding> findings;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::smatch match;
        if (std::regex_search(lines[index], match, leading) && index + 1 < lines.size()) {
            // The next line holds the routine ("   Load does not call ...") or
            // the pattern's first statement ("     BeginPaint ( @1 );").
            std::istringstream next(lines[index + 1]);
            std::string name;
            next >> name;
            findings.push_back({match[1], std::stoi(match[2]), name});
        } else if (std::regex_match(lines[index], match, detail)) {
            findings.push_back({match[3], std::stoi(match[2]), match[1]});
        }
    }
    return findings;
}

class FindingLinesTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        InitScannerGlobals(Folder.Path());
        WriteTextFile(Source, kCrowdedUnit);
        UseBuiltInRules();
        ResetPatternStatistic();
    }
    void TearDown() override {
        AllRules.clear();
        EnabledRules.clear();
    }

    TPasPPrint& Run(TIA action) {
        Engine = std::make_unique<TPasPPrint>();
        UseMainEngineLayout(*Engine, Warnings);
        Engine->Options.OverwritePAS = GetParam();
        Engine->InstrumentAction = action;
        Engine->Anomalies.set(1).set(3).set(4);
        Engine->SetFileName(Source);
        EXPECT_TRUE(Engine->ParserExecute()) << Warnings.AllText();
        return *Engine;
    }

    TTempFolder Folder;
    const std::string Source = Folder / "src/UData.pas";
    TRecordingWarningList Warnings;
    TScopedMessageSink Messages;
    TScopedDictionary Dictionary;
    std::unique_ptr<TPasPPrint> Engine;
};

TEST_P(FindingLinesTest, TableUsageNamesTheLineOfTheFileItNames) {
    const TPasPPrint& engine = Run(tia_dbreport);
    ASSERT_FALSE(engine.TableUsage.empty());
    for (const std::string& entry : engine.TableUsage) {
        SCOPED_TRACE(entry);
        const std::size_t first = entry.find(','), last = entry.rfind(',');
        ASSERT_NE(first, last);
        const std::string table = entry.substr(0, first);
        const std::string file = entry.substr(first + 1, last - first - 1);
        EXPECT_EQ(file, engine.OutFile) << "the file whose lines are counted";
        const std::string line = LineOfFile(file, std::stoi(entry.substr(last + 1)));
        EXPECT_TRUE(Holds(line, table)) << line;
    }
    EXPECT_NE(LineOfFile(engine.OutFile, 1), "unit UData; interface type TBase = class")
        << "formatting moved the lines";
}

TEST_P(FindingLinesTest, ScopeAndPatternFindingsNameTheLineOfTheFileTheyName) {
    const TPasPPrint& engine = Run(tia_checkscope);
    const std::vector<TFinding> findings = FindingsOf(engine.ScopeResults.Strings());
    std::string all;
    for (const std::string_view line : engine.ScopeResults)
        all += std::string(line) + "\n";
    SCOPED_TRACE(all);
    // The override without an inherited call, the damaged pattern, and at
    // least one detail line of an identifier.
    ASSERT_GE(findings.size(), 3u);
    for (const TFinding& finding : findings) {
        SCOPED_TRACE(finding.Name);
        const std::string line = LineOfFile(finding.File, finding.Line);
        EXPECT_TRUE(Holds(line, finding.Name))
            << finding.File << ":" << finding.Line << " " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Output, FindingLinesTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "InPlace" : "ToTheResultsFolder");
                         });

}  // namespace
