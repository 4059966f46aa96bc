/*
 * Checks how TProfileData turns result files into entries. Result files built by ProfileFileBytes
 * are imported against fake branch owners, and a report keeps every read error shown. The tests
 * cover one entry per thread and owned branch, sums that go past 32 bits, damaged and missing
 * files being reported and then skipped, and each import replacing the one before.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runs/ProfileData.h"
#include "runs/ProfileFiles.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

// Branches 1-2 belong to "Main.dpr", 4-5 to "Tools.pas"; branch 3 to none.
class TFakeOwners : public IBranchOwners {
  public:
    std::optional<std::string> UnitOfBranch(std::int32_t branch, int&) override {
        if (branch <= 2) return "Main.dpr";
        if (branch >= 4) return "Tools.pas";
        return std::nullopt;
    }
};

class TRecordingReport : public IProfileReadReport {
  public:
    void ShowReadError(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

// Each thread starts at time 0, has its first branch at 1 and ends at 10; only its id and counts
// vary.
TProfileThread Thread(std::int32_t id, std::vector<TBranchCounts> branches) {
    return {id, 0, 1, 10, std::move(branches)};
}

TProfileResult Result(std::vector<TProfileThread> threads) {
    TProfileResult result;
    // MaxHit 5 matches the five branch counts each thread carries, so branches 1 to 5 are read.
    result.MaxHit = 5;
    result.ProgramPath = "/p/Main.exe";
    result.Threads = std::move(threads);
    return result;
}

const TBranchCounts kIdle{0, 0, 0, 0};

class ProfileDataTest : public ::testing::Test {
  protected:
    std::string File(int number) const { return ProfileFileName(folder.Path(), number); }

    void Import(const std::vector<std::string>& files) {
        data.Import(files, folder.File("__n_.qv"), owners, report);
    }

    TTempFolder folder;
    TFakeOwners owners;
    TRecordingReport report;
    TProfileData data;
};

}  // namespace

TEST_F(ProfileDataTest, EntriesPerThreadAndOwnedBranch) {
    WriteBytes(folder.File("__n_.qv"),
               BranchNameBytes({"(Unit-Init)", "Run", "Gap", "Fill", "Fill"}));
    WriteBytes(File(1),
               ProfileFileBytes(Result({
                   Thread(7, {{1, 2, 0, 0}, {3, 4, 1, -1}, {9, 9, 9, 9}, kIdle, {2, 1, 0, 0}}),
                   Thread(8, {kIdle, {5, 6, 2, 4}, kIdle, kIdle, kIdle}),
               })));
    Import({File(1)});

    EXPECT_TRUE(report.Shown.empty());
    std::vector<std::string> seen;
    for (const TProfileEntry& e : data.Entries())
        seen.push_back(e.UnitName + "/" + e.RoutineName + " t" + std::to_string(e.ThreadId) + " b" +
                       std::to_string(e.BranchNo) + " " + std::to_string(e.HitCount) + "," +
                       std::to_string(e.TimeMs) + "," + std::to_string(e.ExceptCount) + "," +
                       std::to_string(e.ExceptTarget));
    // Threads come in file order and branches in ascending order within each. Branch 3 is skipped
    // despite its counts 9,9,9,9 because it has no owner. Idle owned branches still get entries of
    // zeros. The routine names come from the names file, record n - 1 for branch n.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Main.dpr/(Unit-Init) t7 b1 1,2,0,0", "Main.dpr/Run t7 b2 3,4,1,-1",
                        "Tools.pas/Fill t7 b4 0,0,0,0", "Tools.pas/Fill t7 b5 2,1,0,0",
                        "Main.dpr/(Unit-Init) t8 b1 0,0,0,0", "Main.dpr/Run t8 b2 5,6,2,4",
                        "Tools.pas/Fill t8 b4 0,0,0,0", "Tools.pas/Fill t8 b5 0,0,0,0"}));
}

TEST_F(ProfileDataTest, BranchInfoSumsThreadsAndFilesIn64Bits) {
    const std::int32_t big = std::numeric_limits<std::int32_t>::max() - 1;
    WriteBytes(File(1),
               ProfileFileBytes(Result({Thread(7, {kIdle, {2, big, 0, 0}, kIdle, kIdle, kIdle})})));
    WriteBytes(File(2),
               ProfileFileBytes(Result({Thread(9, {kIdle, {3, big, 0, 0}, kIdle, kIdle, kIdle}),
                                        Thread(10, {kIdle, {4, 5, 0, 0}, kIdle, kIdle, kIdle})})));
    Import({File(1), File(2)});

    std::int64_t hits = -1;
    std::int64_t time = -1;
    EXPECT_TRUE(data.InfoAboutBranch(2, hits, time));
    EXPECT_EQ(hits, 9);
    // The hits are 2 + 3 + 4 = 9. The time is 2147483646 twice plus 5, which is 4294967297 and
    // only fits in 64 bits.
    EXPECT_EQ(time, 2 * static_cast<std::int64_t>(big) + 5);
    // Branch 3 is owned by no unit, so it has no entry even though the file counts it.
    EXPECT_FALSE(data.InfoAboutBranch(3, hits, time));
    // A branch without an entry answers false and zeroes both outputs; hits was 9 before this
    // call.
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(time, 0);
}

TEST_F(ProfileDataTest, DamagedAndMissingFilesAreReportedAndSkipped) {
    const std::string good =
        ProfileFileBytes(Result({Thread(7, {{1, 1, 0, 0}, kIdle, kIdle, kIdle, kIdle})}));
    WriteBytes(File(1), good);
    // File 2 loses its last 3 bytes. It is reported as damaged and adds nothing: the hits of 2
    // come from files 1 and 4 only.
    WriteBytes(File(2), good.substr(0, good.size() - 3));
    WriteBytes(File(4), good);
    Import({File(1), File(2), File(3), File(4)});

    EXPECT_EQ(report.Shown,
              (std::vector<std::string>{"Profile File is damaged!",
                                        "Error: Could not open \"" + File(3) + "\"."}));
    std::int64_t hits = 0;
    std::int64_t time = 0;
    EXPECT_TRUE(data.InfoAboutBranch(1, hits, time));
    EXPECT_EQ(hits, 2);
}

TEST_F(ProfileDataTest, NewImportReplacesTheOldData) {
    WriteBytes(File(1),
               ProfileFileBytes(Result({Thread(7, {{1, 1, 0, 0}, kIdle, kIdle, kIdle, kIdle})})));
    Import({File(1)});
    // An empty import leaves no data, not the previous import's data.
    Import({});
    std::int64_t hits = 0;
    std::int64_t time = 0;
    EXPECT_FALSE(data.InfoAboutBranch(1, hits, time));
    EXPECT_TRUE(data.Entries().empty());
}

TEST(ProfileResults, ExistOnlyOnceAsked) {
    // No result set exists until ProfileResults() is first called, and the fresh one holds no
    // branch data.
    EXPECT_FALSE(ProfileResultsExist());
    std::int64_t hits = 1;
    std::int64_t time = 1;
    EXPECT_FALSE(ProfileResults().InfoAboutBranch(1, hits, time));
    EXPECT_TRUE(ProfileResultsExist());
}
