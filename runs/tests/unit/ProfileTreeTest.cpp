// The profile window's models without the window: the tree with its times,
// the per-unit list, the detail rows per level and thread, and the exports.

#include <gtest/gtest.h>

#include "runs/ProfileData.h"
#include "runs/ProfileDetail.h"
#include "runs/ProfileExport.h"
#include "runs/ProfileFiles.h"
#include "runs/ProfileTree.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

// Branches 1-10 of "Main.pas" (routines "Alpha" 1-5 and "Beta" 6-10) and
// 11-12 of "Tools, old.pas" (routine "Gamma"); branch 13 has no record in
// the names file.
class TOwners : public IBranchOwners {
  public:
    // The int cache argument is ignored. Every branch above 10 maps to "Tools, old.pas", branch 13
    // included, though it has no name.
    std::optional<std::string> UnitOfBranch(std::int32_t branch, int&) override {
        if (branch <= 10) return "Main.pas";
        return "Tools, old.pas";
    }
};

// Collects each read error text, so a test can check what Import reported and how often.
class TReport : public IProfileReadReport {
  public:
    void ShowReadError(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Branch b of thread `id` has hits id*100+b, time 10*b (+ `extraTime`),
// abnormal exits 1 on branch 2, exit target -1 on branch 3 and 7 on branch 4.
TProfileThread Thread(std::int32_t id, std::int32_t branches, std::int32_t extraTime = 0) {
    // The values 5, 1 and 90 are the same for every thread; only the branch list depends on id.
    // Over ten branches a thread's hits therefore sum to id*1000 + 55.
    TProfileThread thread{id, 5, 1, 90, {}};
    for (std::int32_t b = 1; b <= branches; ++b)
        thread.Branches.push_back(
            {id * 100 + b, 10 * b + extraTime, b == 2 ? 1 : 0, b == 3 ? -1 : (b == 4 ? 7 : 0)});
    return thread;
}

class ProfileModels : public ::testing::Test {
  protected:
    // Names cover branches 1 to 12 only, which leaves branch 13 without a record in the names
    // file.
    void SetUp() override {
        std::vector<std::string> names;
        for (int b = 1; b <= 12; ++b)
            names.push_back(b <= 5 ? "Alpha" : (b <= 10 ? "Beta" : "Gamma"));
        WriteBytes(folder.File("__n_.qv"), BranchNameBytes(names));
    }
    // Writes the result as file `number` and returns its path. MaxHit is taken from the first
    // thread's branch count, so threads must not be empty.
    std::string WriteResult(int number, std::vector<TProfileThread> threads) {
        TProfileResult result;
        result.MaxHit = static_cast<std::int32_t>(threads.front().Branches.size());
        result.ProgramPath = "/p/Main.exe";
        result.Threads = std::move(threads);
        const std::string path = ProfileFileName(folder.Path(), number);
        WriteBytes(path, ProfileFileBytes(result));
        return path;
    }
    void Import(const std::vector<std::string>& files) {
        data.Import(files, folder.File("__n_.qv"), owners, report);
    }
    // Text and time of each child in the tree's own order, so comparisons check the sorting as
    // well.
    static std::vector<std::pair<std::string, std::int64_t>> Children(const TProfileNode& node) {
        std::vector<std::pair<std::string, std::int64_t>> children;
        for (const TProfileNode& child : node.Children)
            children.emplace_back(child.Text, child.Time);
        return children;
    }

    TTempFolder folder;
    TOwners owners;
    TReport report;
    TProfileData data;
};

TEST_F(ProfileModels, OneThreadTwoRoutinesTheRoutinesTakeTheirFirstBranchesTime) {
    Import({WriteResult(1, {Thread(1, 10)})});
    const TProfileTree tree = BuildProfileTree("/work/demo.dpr", data.Entries());
    EXPECT_EQ(tree.Root.Text, "demo.dpr");
    ASSERT_EQ(Children(tree.Root),
              (std::vector<std::pair<std::string, std::int64_t>>{{"Main.pas", 70}}));
    EXPECT_EQ(Children(tree.Root.Children[0]),
              (std::vector<std::pair<std::string, std::int64_t>>{{"Beta", 60}, {"Alpha", 10}}));
    ASSERT_EQ(tree.Modules.size(), 1u);
    EXPECT_EQ(tree.Modules[0].Hits, 10 * 100 + 55);
    EXPECT_EQ(tree.Modules[0].Time, 70);
}

// Tools, old.pas holds Gamma from branch 11 (110 and 111) and the unnamed branch 13, shown as "?"
// (130 and 131). Main.pas adds Alpha's 10 and 11 to Beta's 60 and 61.
TEST_F(ProfileModels, TwoThreadsMergeUnderAllAndStayApartForOneThread) {
    Import({WriteResult(1, {Thread(1, 13), Thread(2, 13, 1)})});
    ASSERT_EQ(data.LastFileThreads().size(), 2u);
    const TProfileTree tree = BuildProfileTree("demo.dpr", data.Entries());
    // One node per routine; each thread's run of a routine adds its first time.
    ASSERT_EQ(Children(tree.Root),
              (std::vector<std::pair<std::string, std::int64_t>>{
                  {"Tools, old.pas", 110 + 130 + 111 + 131}, {"Main.pas", 70 + 72}}));
    EXPECT_EQ(Children(tree.Root.Children[0]), (std::vector<std::pair<std::string, std::int64_t>>{
                                                   {"?", 130 + 131}, {"Gamma", 110 + 111}}));

    // A default query merges the threads into one row per branch, summing hits, times and abnormal
    // exits.
    TDetailQuery all;
    const TDetailList merged = FillDetail(data.Entries(), all);
    ASSERT_EQ(merged.Rows.size(), 13u);
    EXPECT_EQ(merged.Rows[1].Hits, 102 + 202);
    EXPECT_EQ(merged.Rows[1].Time, 20 + 21);
    EXPECT_EQ(merged.Rows[1].Excepts, 2);
    // Level-0 cells are unit, routine, branch, hits, time, abnormal exits, exit target and
    // percent. An exit target of -1 shows "sys", 0 shows "-" and any other value shows the number.
    // Percentages are truncated: 61 of 1833 is 3.3 and shows 3.
    EXPECT_EQ(DetailCells(merged.Rows[2], 0),
              (QStringList{"Main.pas", "Alpha", "3", "306", "61", "0", "sys", "3%"}));
    EXPECT_EQ(DetailCells(merged.Rows[3], 0)[6], "7");
    EXPECT_EQ(DetailCells(merged.Rows[4], 0)[6], "-");
    // 130 + 131 of a total of 2 * 910 + 13 is 14 %.
    EXPECT_EQ(merged.MaxPercent, 14);

    // Thread 2 at level 2, within Main.pas and Beta, gives Beta's five branches. The percent is of
    // those rows' total only, and level-2 cells drop unit and routine.
    TDetailQuery second;
    second.Thread = 2;
    second.Level = 2;
    second.Unit = "Main.pas";
    second.Routine = "Beta";
    const TDetailList one = FillDetail(data.Entries(), second);
    ASSERT_EQ(one.Rows.size(), 5u);
    // 61 of 61 + 71 + 81 + 91 + 101.
    EXPECT_EQ(DetailCells(one.Rows[0], 2), (QStringList{"6", "206", "61", "0", "-", "15%"}));
    EXPECT_EQ(DetailColumns(2).front().Caption, std::string("Branch"));
    EXPECT_EQ(DetailColumns(0).size(), 8u);
}

// Level 1 within Main.pas. With the filter on, a row is dropped when its truncated percent is at
// most FilterPercent, so branch 3 at 30 of 550, 5 %, goes.
TEST_F(ProfileModels, UnitLevelAndTheSmallEntriesFilter) {
    Import({WriteResult(1, {Thread(1, 10)})});
    TDetailQuery unit;
    unit.Level = 1;
    unit.Unit = "Main.pas";
    unit.FilterSmall = true;
    unit.FilterPercent = 5;
    const TDetailList list = FillDetail(data.Entries(), unit);
    // Times 10..100 of 550: 1, 3, 5, 7, 9, 10, 12, 14, 16, 18 %; the first three go.
    ASSERT_EQ(list.Rows.size(), 7u);
    EXPECT_EQ(list.Rows.front().Branch, 4);
    // Branch 10, 100 of 550, gives the largest percent, 18.
    EXPECT_EQ(list.MaxPercent, 18);
    // Level-1 cells drop the unit but keep the routine.
    EXPECT_EQ(DetailCells(list.Rows.front(), 1),
              (QStringList{"Alpha", "4", "104", "40", "0", "7", "7%"}));
}

TEST_F(ProfileModels, AllTimesZeroGivePercentZeroAndTheFilterAtZeroEmptiesTheList) {
    // Ten branches hit once with zero time make a total of 0, so every percent is 0, and
    // MaxPercent stays 1 rather than 0.
    TProfileThread idle{1, 0, 1, 0, std::vector<TBranchCounts>(10, TBranchCounts{1, 0, 0, 0})};
    Import({WriteResult(1, {idle})});
    TDetailQuery query;
    const TDetailList list = FillDetail(data.Entries(), query);
    ASSERT_EQ(list.Rows.size(), 10u);
    EXPECT_EQ(list.Rows[0].Percent, 0);
    EXPECT_EQ(list.MaxPercent, 1);
    // With the filter on at its default level, a list of rows at 0 % loses every row.
    query.FilterSmall = true;
    EXPECT_TRUE(FillDetail(data.Entries(), query).Rows.empty());
}

// The second file is cut to 100 bytes. Import reports it once with kProfileDamaged, counts only
// the two good files and keeps their 10 + 20 entries. The thread list comes from the last good
// file.
TEST_F(ProfileModels, ADamagedFileBetweenTwoGoodOnesIsReportedAndSkipped) {
    const std::string first = WriteResult(1, {Thread(1, 10)});
    const std::string damaged = WriteResult(2, {Thread(2, 10)});
    WriteBytes(damaged, ReadBytes(damaged).substr(0, 100));
    const std::string third = WriteResult(3, {Thread(3, 10), Thread(4, 10)});
    Import({first, damaged, third});
    EXPECT_EQ(report.shown, std::vector<std::string>{kProfileDamaged});
    EXPECT_EQ(data.FilesRead(), 2);
    EXPECT_EQ(data.Entries().size(), 30u);
    ASSERT_EQ(data.LastFileThreads().size(), 2u);
    EXPECT_EQ(data.LastFileThreads()[0].ThreadId, 3);
    std::int64_t hits = 0, time = 0;
    // Branch 6 summed over threads 1, 3 and 4: hits 106 + 306 + 406, and time 60 each, 180.
    ASSERT_TRUE(data.InfoAboutBranch(6, hits, time));
    EXPECT_EQ(hits, 106 + 306 + 406);
    EXPECT_EQ(time, 180);
    const TProfileTree tree = BuildProfileTree("demo.dpr", data.Entries());
    // Each thread's ten hits sum to id*1000 + 55, so threads 1, 3 and 4 give 3 * 55 + 1000 * 8.
    EXPECT_EQ(tree.Modules[0].Hits, 3 * 55 + 100 * 10 * (1 + 3 + 4));
}

// A unit node with time -1 and a quote in its name is appended by hand; -1 prints as "n/a" in both
// exports. The text export indents two spaces per level. The CSV export puts each name in the
// column of its level and the time last; it quotes a field holding the separator or a quote and
// doubles the quote.
TEST_F(ProfileModels, ExportsWriteEveryNodeInTreeOrder) {
    Import({WriteResult(1, {Thread(1, 12)})});
    TProfileTree tree = BuildProfileTree("demo.dpr", data.Entries());
    tree.Root.Children.push_back({"Empty \"x\".pas", -1, {}});
    EXPECT_EQ(ProfileTreeText(tree),
              "demo.dpr 0\n"
              "  Tools, old.pas 110\n"
              "    Gamma 110\n"
              "  Main.pas 70\n"
              "    Beta 60\n"
              "    Alpha 10\n"
              "  Empty \"x\".pas n/a\n");
    EXPECT_EQ(ProfileTreeCsv(tree, ','),
              "demo.dpr,,,0\n"
              ",\"Tools, old.pas\",,110\n"
              ",,Gamma,110\n"
              ",Main.pas,,70\n"
              ",,Beta,60\n"
              ",,Alpha,10\n"
              ",\"Empty \"\"x\"\".pas\",,n/a\n");
    // A German locale gives a semicolon, an English one a comma.
    EXPECT_EQ(CsvSeparator(QLocale(QLocale::German)), ';');
    EXPECT_EQ(CsvSeparator(QLocale(QLocale::English)), ',');
}

}  // namespace
