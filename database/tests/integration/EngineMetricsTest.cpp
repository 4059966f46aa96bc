// The formatter's routine metrics arriving in the table through the engine's
// metrics interface: one row per routine with the engine's values, no
// duplicates when the unit is formatted again unchanged, nothing while no
// project is current.

#include <filesystem>

#include <gtest/gtest.h>

#include "database/EngineMetricsStore.h"
#include "database/Record.h"
#include "database/tests/support/DataTestSupport.h"
#include "engine/PasPPrint.h"
#include "engine/scanner/PascalScanner.h"

namespace {

// Two routines; Count contains a for and an if, which the complexity check below relies on.
const char* const kUnit =
    "unit Metrics;\ninterface\nprocedure Count(n: Integer);\nfunction Twice(x: Integer): Integer;\n"
    "implementation\nprocedure Count(n: Integer);\nvar i: Integer;\nbegin\n"
    "  // counts\n  for i := 1 to n do\n    if i > 2 then\n      Twice(i);\nend;\n"
    "function Twice(x: Integer): Integer;\nbegin\n  Result := 2 * x;\nend;\nend.\n";

// Passes every call on and keeps what the engine reported.
class TTee : public IMetricsStore {
  public:
    // Forwards every call to the wrapped store and records the metrics the engine sent.
    explicit TTee(IMetricsStore& store) : store_(store) {}
    void StoreFunctionInfo(const TRoutineMetrics& metrics) override {
        reported.push_back(metrics);
        store_.StoreFunctionInfo(metrics);
    }
    void ParseFinished(bool succeeded) override { store_.ParseFinished(succeeded); }
    std::vector<TRoutineMetrics> reported;

  private:
    IMetricsStore& store_;
};

class EngineMetrics : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test is skipped when the engine was built without a grammar.
        if (!TPasPPrint().Grammar) GTEST_SKIP() << "the engine has no grammar";
        std::filesystem::create_directories(folder.file("src"));
        WriteTextFile(unitFile, kUnit);
        InitScannerGlobals(folder.path() + "/");
        TRecord project = data->NewProjectRow();
        projectID = data->AddProject(project);
        // The store asks for the current project through a callback that reads this field, so a
        // test can clear it before formatting.
        current = projectID;
    }

    // Formats the unit into the results folder, leaving the source as it is.
    TTee format() {
        // The TTee is returned by value, so the caller receives the reported metrics after the
        // engine is gone.
        TTee tee(store);
        TPasPPrint engine;
        engine.Metrics = &tee;
        engine.Options.OverwritePAS = false;
        engine.SetFileName(unitFile);
        EXPECT_TRUE(engine.ParserExecute());
        return tee;
    }

    // The expected table row, fields joined by "|", with the date shown as text and the programmer
    // column expected to read "Tester".
    static std::string expectedRow(std::int32_t project, const TRoutineMetrics& metrics) {
        return std::to_string(project) + "|" + metrics.File + "|" + metrics.Routine + "|" +
               DateTextOfSerial(metrics.Date) + "|" + metrics.Checksum + "|Tester|" +
               std::to_string(metrics.Complexity) + "|" + std::to_string(metrics.Lines) + "|" +
               std::to_string(metrics.Nesting) + "|" + std::to_string(metrics.CommentShare);
    }
    // Reads the functions table file in insertion order, so duplicates and row order are both
    // checked.
    std::vector<std::string> Rows() {
        return QueryFile(folder.file("pdfuncs.cds"),
                         "SELECT Project, Module, FuncName, FuncDate, FuncCRC, Programmer, "
                         "Cyclomatic, LOC, Nesting, Comments FROM Functions ORDER BY rowid");
    }

    TTempDataFolder folder;
    std::string unitFile = folder.file("src/metrics.pas");
    std::unique_ptr<TWK_Data> data = OpenData(folder);
    std::int32_t projectID = -1;
    std::int32_t current = -1;
    // A current project of -1 means no project is current.
    TEngineMetricsStore store{*data, [this] { return current; }};
};

}  // namespace

TEST_F(EngineMetrics, FormattingStoresOneRowPerRoutineWithTheEnginesValues) {
    const TTee first = format();
    ASSERT_EQ(first.reported.size(), 2u);
    std::vector<std::string> expected;
    for (const auto& metrics : first.reported)
        expected.push_back(expectedRow(projectID, metrics));
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(first.reported[0].File, "metrics.pas");
    EXPECT_GE(first.reported[0].Complexity, 3) << "a for and an if in Count";

    // The second format of the unchanged unit must leave the table as it was.
    format();
    EXPECT_EQ(Rows(), expected) << "formatting unchanged again adds no rows";
}

TEST_F(EngineMetrics, FormattingWithoutACurrentProjectStoresNothing) {
    // The engine still reports both routines, but the store must write nothing.
    current = -1;
    EXPECT_EQ(format().reported.size(), 2u);
    EXPECT_TRUE(Rows().empty());
}
