// The coverage list as a table of imports: which branches each import lists.

#include <gtest/gtest.h>

#include "runs/Coverage.h"
#include "runs/ProfileFiles.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

// Branches 1-4 in "Main.pas", 5 owned by no unit, 6-8 in a unit with a long name.
const std::string kLongUnit = "AVeryLongUnitNameThatGoesPastFortyCharacters.pas";

// Branches 1 to 4 belong to "Main.pas", branch 5 to no unit, and branches 6 to 8 to kLongUnit. An
// unowned branch is never listed and is never counted.
class TOwners : public IBranchOwners {
  public:
    std::optional<std::string> UnitOfBranch(std::int32_t branch, int&) override {
        if (branch <= 4) return "Main.pas";
        if (branch == 5) return std::nullopt;
        return kLongUnit;
    }
};

class TSilent : public IProfileReadReport {
  public:
    void ShowReadError(const std::string&) override {}
};

class Coverage : public ::testing::Test {
  protected:
    // Eight names, one per branch, so record n - 1 names branch n.
    void SetUp() override {
        WriteBytes(folder.File("__n_.qv"),
                   BranchNameBytes({"A", "A", "B", "B", "C", "Long", "Long", "Long"}));
    }
    // One run: `hits[n - 1]` for branch n.
    void Import(const std::vector<std::int32_t>& hits) {
        // MaxHit is the number of branches the run covers, so Import({}) writes a file that holds
        // no branch data at all.
        TProfileResult result;
        result.MaxHit = static_cast<std::int32_t>(hits.size());
        TProfileThread thread{1, 0, 1, 1, {}};
        for (std::int32_t h : hits)
            thread.Branches.push_back({h, h, 0, 0});
        result.Threads.push_back(thread);
        // Every import rewrites the same file number. The data then holds only this run, and
        // nothing is carried over from earlier imports.
        const std::string path = ProfileFileName(folder.Path(), 1);
        WriteBytes(path, ProfileFileBytes(result));
        data.Import({path}, Names(), owners, silent);
    }
    std::string Names() const { return folder.File("__n_.qv"); }
    std::vector<std::int32_t> Listed() const {
        std::vector<std::int32_t> branches;
        for (const TCoverRow& row : coverage.Rows())
            branches.push_back(row.Branch);
        return branches;
    }

    TTempFolder folder;
    TOwners owners;
    TSilent silent;
    TProfileData data;
    TCoverage coverage;
};

TEST_F(Coverage, EveryImportRebuildsTheList) {
    struct Step {
        const char* what;
        bool reset;
        std::vector<std::int32_t> hits;  // empty: no import
        std::vector<std::int32_t> listed;
        std::optional<int> percent;
    };
    // Only branches with zero hits that have an owner are listed, and the percent is taken over
    // the 7 owned branches and cut, not rounded. In step 2 the branches with zero hits are 1, 2,
    // 4, 5, 6, 7 and 8. Dropping 5 leaves six, and 6 of 7 is 85.7, reported as 85. Each step
    // stands alone: branch 1, hit in step 1, is listed again in step 2.
    const Step steps[] = {
        {"first import builds", false, {1, 0, 0, 2, 0, 0, 3, 0}, {2, 3, 6, 8}, 57},
        {"second import builds anew", false, {0, 0, 5, 0, 0, 0, 0, 0}, {1, 2, 4, 6, 7, 8}, 85},
        {"a run that entered nothing lists all",
         false,
         {0, 0, 0, 0, 0, 0, 0, 0},
         {1, 2, 3, 4, 6, 7, 8},
         100},
        {"a run that entered all lists none", false, {1, 1, 1, 1, 1, 1, 1, 1}, {}, 0},
        {"reset lists every owned branch", true, {}, {1, 2, 3, 4, 6, 7, 8}, 100},
        {"then an import builds it", false, {0, 1, 0, 0, 9, 0, 1, 1}, {1, 3, 4, 6}, 57},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.reset) {
            ASSERT_TRUE(coverage.Reset(8, Names(), owners));
        }
        if (!step.hits.empty()) {
            Import(step.hits);
            EXPECT_EQ(coverage.AddCoverageResults(8, data, Names(), owners),
                      TCoverage::TOutcome::Evaluated);
        }
        EXPECT_EQ(Listed(), step.listed);
        EXPECT_EQ(coverage.UncoveredPercent(), step.percent);
    }
    // Row 0 is branch 1 and row 3 is branch 6, counted from the last step's list {1, 3, 4, 6}.
    EXPECT_EQ(coverage.Rows()[0].Routine, "A");
    EXPECT_EQ(coverage.Rows()[3].Unit, kLongUnit);
}

TEST_F(Coverage, ABranchWithoutDataNeitherEndsTheScanNorIsListed) {
    // Only six branches carry data here. Branch 5 is still skipped as unowned, and 7 and 8 are
    // skipped for lack of data.
    Import({0, 0, 0, 0, 0, 0});  // branches 7 and 8 are beyond this run's data
    coverage.AddCoverageResults(8, data, Names(), owners);
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{1, 2, 3, 4, 6}));
    // Every branch that has data was hit, and 5 to 8 have none, so nothing is listed.
    Import({1, 1, 1, 1});
    coverage.AddCoverageResults(8, data, Names(), owners);
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{}));
}

TEST_F(Coverage, AnEmptyOrFailedImportEmptiesTheListAndTheNextGoodOneFillsIt) {
    Import({0, 1, 0, 1, 0, 1, 1, 1});
    coverage.AddCoverageResults(8, data, Names(), owners);
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{1, 3}));
    // The missing file reads as no files at all: the list is emptied and there is no percent.
    data.Import({folder.File("missing")}, Names(), owners, silent);
    EXPECT_EQ(coverage.AddCoverageResults(8, data, Names(), owners), TCoverage::TOutcome::NoFiles);
    EXPECT_TRUE(coverage.Rows().empty());
    EXPECT_EQ(coverage.UncoveredPercent(), std::nullopt);
    Import({});  // a result file that holds no branch of the project
    // A file was read but holds no branch, which gives its own outcome, NoData.
    EXPECT_EQ(coverage.AddCoverageResults(8, data, Names(), owners), TCoverage::TOutcome::NoData);
    EXPECT_TRUE(coverage.Rows().empty());
    // The branches with zero hits are 1 and 5; 5 is unowned, so only 1 is listed.
    Import({0, 1, 1, 1, 0, 1, 1, 1});
    EXPECT_EQ(coverage.AddCoverageResults(8, data, Names(), owners),
              TCoverage::TOutcome::Evaluated);
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{1}));
}

TEST_F(Coverage, NoBranchesAreAnErrorNotADivisionByZero) {
    EXPECT_FALSE(coverage.Reset(0, Names(), owners));
    EXPECT_TRUE(coverage.Rows().empty());
    Import({0});
    // With 0 branches there is nothing to divide by. Instead of a percent, the outcome is Error
    // with a single row that holds kCoverageError as its unit.
    EXPECT_EQ(coverage.AddCoverageResults(0, data, Names(), owners), TCoverage::TOutcome::Error);
    ASSERT_EQ(coverage.Rows().size(), 1u);
    EXPECT_EQ(coverage.Rows()[0].Unit, kCoverageError);
    EXPECT_EQ(coverage.UncoveredPercent(), std::nullopt);
}

TEST_F(Coverage, ExportWritesBothSectionsWithLongUnitNamesUnpadded) {
    Import({1, 0, 1, 1, 0, 0, 1, 1});
    coverage.AddCoverageResults(8, data, Names(), owners);
    // The branches with zero hits are 2, 5 and 6, and 5 is unowned. The first section pads each
    // unit to a fixed column before the routine. kLongUnit is wider than that column, so it is
    // written in full and runs straight into "Long". The second section gives only the branch and
    // the routine.
    EXPECT_EQ(coverage.ExportText(),
              "Complete Information (all uncovered branches)\r\n"
              "Branch/ Module/ Function\r\n"
              "\r\n"
              "     2 Main.pas                                A\r\n"
              "     6 " +
                  kLongUnit +
                  "Long\r\n"
                  "\r\n"
                  "\r\n"
                  "Branch/ Function\r\n"
                  "\r\n"
                  "     2 A\r\n"
                  "     6 Long\r\n");
}

}  // namespace
