// The engine's metrics arriving at the routine-metrics table: kept until the
// parse ends, stored under the project current then, nothing without one.

#include <gtest/gtest.h>

#include "database/EngineMetricsStore.h"
#include "database/RoutineLocation.h"
#include "database/tests/support/DataTestSupport.h"

namespace {

constexpr double kMay17th2024 = 45429.6;  // a date serial with a time of day

// The store asks for the current project through a callback each time it needs one, so a test can
// change `current` between calls. Every report it makes is collected in `reports`.
class EngineMetricsStore : public ::testing::Test {
  protected:
    TTempDataFolder folder;
    std::unique_ptr<TWK_Data> data = OpenData(folder);
    std::int32_t current = 17;
    std::vector<TMetricsResult> reports;
    TEngineMetricsStore store{*data, [this] { return current; },
                              [this](const TMetricsResult& result) { reports.push_back(result); }};

    void parseUnit(const std::string& routineName = "TForm1.Button1Click") {
        // The last four numbers land in Cyclomatic, LOC, Nesting and Comments in that order, as
        // the expected rows show.
        store.StoreFunctionInfo({"Main.pas", "Run", kMay17th2024, "3C", 4, 25, 2, 12});
        store.StoreFunctionInfo({"Main.pas", routineName, kMay17th2024, "A0", 1, 3, 1, 0});
    }
    std::vector<std::string> Rows() {
        return QueryFile(folder.file("pdfuncs.cds"),
                         "SELECT Project, Module, FuncName, FuncDate, FuncCRC, Programmer, "
                         "Cyclomatic, LOC, Nesting, Comments FROM Functions ORDER BY rowid");
    }
};

}  // namespace

TEST_F(EngineMetricsStore, StoresTheRoutinesOfAParseWhenItEnds) {
    parseUnit();
    EXPECT_TRUE(Rows().empty()) << "nothing is written while the parse runs";

    store.ParseFinished(true);
    // The date serial is stored as the day alone (2024-05-17, time dropped), and Programmer is the
    // "Tester" user set by OpenData.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "17|Main.pas|Run|2024-05-17|3C|Tester|4|25|2|12",
                          "17|Main.pas|TForm1.Button1Click|2024-05-17|A0|Tester|1|3|1|0"}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Stored, 2);
}

TEST_F(EngineMetricsStore, AParseAgainWithoutChangesAddsNoRows) {
    parseUnit();
    store.ParseFinished(true);
    parseUnit();
    store.ParseFinished(false);
    // The routines of the second parse match the stored rows, so the count stays at two.
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(EngineMetricsStore, WithoutACurrentProjectNothingIsStoredOrReported) {
    current = -1;
    // Routines gathered while there is no project are dropped when the parse ends. The later call
    // under project 17 therefore finds nothing to write and reports nothing.
    parseUnit();
    store.ParseFinished(true);
    current = 17;
    store.ParseFinished(true);
    EXPECT_TRUE(Rows().empty()) << "routines of a parse without a project are not kept for later";
    EXPECT_TRUE(reports.empty());
}

TEST_F(EngineMetricsStore, ALongRoutineNameIsStoredAndNothingReported) {
    // A 61-character routine name is stored, and the report lists no problem for it.
    parseUnit(std::string(61, 'x'));
    store.ParseFinished(true);
    EXPECT_EQ(Rows().size(), 2u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].Problems.empty());
}

struct RoutineLineCase {
    const char* name;
    const char* text;
    const char* routine;
    std::optional<int> line;
};

const RoutineLineCase kRoutineLines[] = {
    {"end comment wins", "procedure Run;\nbegin\n  Run;\nend;\n{ run }\n", "Run", 5},
    {"last occurrence without it", "procedure Run; forward;\n\nprocedure run;\nbegin\nend;\n",
     "Run", 3},
    {"CR line breaks count", "x\ry\r\rprocedure Run;", "Run", 4},
    {"CR LF line breaks count", "x\r\ny\r\nprocedure Run;", "Run", 3},
    {"absent", "procedure Other;\n", "Run", std::nullopt},
    {"no name", "procedure Run;\n", "", std::nullopt},
};

TEST(RoutineLocation, FindsTheLineOfARoutine) {
    for (const auto& c : kRoutineLines)
        EXPECT_EQ(FindRoutineLine(c.text, c.routine), c.line) << c.name;
}
