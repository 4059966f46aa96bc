// Routine metrics of a parse: one row per routine with its latest figures,
// nothing without a current project.

#include <gtest/gtest.h>

#include "database/MetricsRecorder.h"
#include "database/SqliteConnection.h"
#include "database/tests/support/DataTestSupport.h"

namespace {

// The recorder writes straight to the file, and Rows reads it back in rowid order.
class MetricsRecorder : public ::testing::Test {
  protected:
    TTempDataFolder folder;
    std::unique_ptr<TWK_Data> data = OpenData(folder);
    TMetricsRecorder recorder{*data};

    // Only Run's CRC can be varied, so a test can change one routine while the other stays as it
    // was.
    static std::vector<TRoutineMetricsRow> UnitRoutines(const std::string& crcOfRun = "3C") {
        return {{"Main.pas", "Run", "2024-05-17", crcOfRun, 4, 25, 2, 12},
                {"Main.pas", "TForm1.Button1Click", "2024-05-17", "A0", 1, 3, 1, 0}};
    }
    std::vector<std::string> Rows() {
        return QueryFile(folder.file("pdfuncs.cds"),
                         "SELECT Project, Module, FuncName, FuncDate, FuncCRC, Programmer, "
                         "Cyclomatic, LOC, Nesting, Comments FROM Functions ORDER BY rowid");
    }
};

}  // namespace

TEST_F(MetricsRecorder, StoresOneRowPerRoutineWithItsValues) {
    const auto result = recorder.StoreParse(17, UnitRoutines());

    EXPECT_EQ(result.Stored, 2);
    EXPECT_TRUE(result.Problems.empty());
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "17|Main.pas|Run|2024-05-17|3C|Tester|4|25|2|12",
                          "17|Main.pas|TForm1.Button1Click|2024-05-17|A0|Tester|1|3|1|0"}));
}

TEST_F(MetricsRecorder, AnUnchangedReparseRewritesItsRowsInsteadOfAddingAny) {
    recorder.StoreParse(17, UnitRoutines());
    // The second parse matches both rows and rewrites them with the new programmer, so there are
    // still two rows.
    data->setUserNameLong("Second Programmer");
    recorder.StoreParse(17, UnitRoutines());

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("Second Programmer"), std::string::npos);
}

TEST_F(MetricsRecorder, AChangedRoutineOrALaterDayReplacesItsRow) {
    recorder.StoreParse(17, UnitRoutines());
    // With CRC 3D and LOC 31, Run's row is replaced. The next-day parse starts again from fresh
    // values (LOC 25, CRC 3D) dated the 18th, and replaces both rows, as the expected rows show.
    auto changed = UnitRoutines("3D");
    changed[0].LOC = 31;
    recorder.StoreParse(17, changed);
    auto nextDay = UnitRoutines("3D");
    for (auto& routine : nextDay)
        routine.FuncDate = "2024-05-18";
    recorder.StoreParse(17, nextDay);
    // Another project's routine of the same name is left alone.
    recorder.StoreParse(18, {UnitRoutines()[0]});

    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "17|Main.pas|Run|2024-05-18|3D|Tester|4|25|2|12",
                          "17|Main.pas|TForm1.Button1Click|2024-05-18|A0|Tester|1|3|1|0",
                          "18|Main.pas|Run|2024-05-17|3C|Tester|4|25|2|12"}));
}

TEST_F(MetricsRecorder, OverloadsOfOneParseKeepARowEach) {
    auto routines = UnitRoutines();
    // A second "Run" with another CRC in the same parse keeps its own row, and a repeat parse
    // keeps the total at three.
    routines.push_back({"Main.pas", "Run", "2024-05-17", "77", 2, 9, 1, 0});
    recorder.StoreParse(17, routines);
    recorder.StoreParse(17, routines);

    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(MetricsRecorder, NothingIsStoredWithoutACurrentProject) {
    EXPECT_EQ(recorder.StoreParse(-1, UnitRoutines()).Stored, 0);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(MetricsRecorder, ARoutineOfAFileWhoseNameDoesNotFitIsLeftOutAndNamed) {
    auto routines = UnitRoutines();
    // A module name of 65 characters is refused: that routine is left out with a problem naming
    // Module, and the other routine is still stored.
    routines[0].Module = std::string(61, 'M') + ".pas";

    const auto result = recorder.StoreParse(17, routines);

    EXPECT_EQ(result.Stored, 1);
    ASSERT_EQ(result.Problems.size(), 1u);
    EXPECT_NE(result.Problems[0].find("Module"), std::string::npos);
    EXPECT_EQ(Rows().size(), 1u);
}

// Routine names of any length are kept: whole while the column holds them,
// else as far as it does, and a parse again finds the same row.
TEST_F(MetricsRecorder, ALongRoutineNameIsStoredWithoutAProblem) {
    // Each length is parsed twice. Every parse must store both routines with no problem, and only
    // one row may remain. The stored name is cut to 255 characters, so 61 stays whole while 300
    // keeps its first 255.
    for (const std::size_t length : {61u, 255u, 300u}) {
        SCOPED_TRACE(length);
        auto routines = UnitRoutines();
        std::string name(length, 'L');
        // The leading 'T' gives the prefix "TL", which matches this routine but not
        // "TForm1.Button1Click".
        name.front() = 'T';
        routines[0].FuncName = name;
        for (int parse = 0; parse < 2; ++parse) {
            const auto result = recorder.StoreParse(17, routines);
            EXPECT_EQ(result.Stored, 2);
            EXPECT_TRUE(result.Problems.empty());
        }
        const auto stored = QueryFile(folder.file("pdfuncs.cds"),
                                      "SELECT FuncName FROM Functions WHERE FuncName LIKE 'TL%'");
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0], name.substr(0, 255));
        // The table is emptied so that each length starts from no rows.
        TSqliteConnection(folder.file("pdfuncs.cds")).exec("DELETE FROM Functions");
    }
}
