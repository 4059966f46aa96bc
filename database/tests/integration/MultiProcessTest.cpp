// Two processes on the same table files, and a process killed right after a
// post. The second process is the helper program (DatabaseTestHelper).

#include <gtest/gtest.h>

#include "database/MetricsRecorder.h"
#include "database/tests/support/DataTestSupport.h"
#include "database/tests/support/HelperProcess.h"

namespace {

std::int32_t AddProject(TWK_Data& data, const std::string& file) {
    TRecord row = data.NewProjectRow();
    row.set("ProjectFile", file);
    return data.AddProject(row);
}

// The number in a helper reply such as "id 123".
std::int32_t NumberIn(const std::string& reply) {
    // Parses what follows the first blank; for example, "id 123" gives 123.
    return static_cast<std::int32_t>(std::stol(reply.substr(reply.find(' ') + 1)));
}

}  // namespace

TEST(MultiProcess, EachProcessSeesTheRowsTheOtherPosted) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TDataHelperProcess helper(folder.path());

    const std::string reply = helper.ask("add /helper/app.dpr");
    ASSERT_EQ(reply.rfind("id ", 0), 0u) << reply;
    const auto fromHelper = data->FindProjectByFile("/helper/app.dpr");
    ASSERT_TRUE(fromHelper);
    EXPECT_EQ(fromHelper->integer("ID"), NumberIn(reply));

    const auto own = AddProject(*data, "/test/app.dpr");
    // The helper process counts the row this process posted after its own.
    EXPECT_EQ(helper.ask("count"), "projects 2");
    EXPECT_EQ(helper.ask("routines " + std::to_string(own) + " Own.pas 3"), "stored 3");
    EXPECT_EQ(data->CountDetails(own).Functions, 3);
}

TEST(MultiProcess, PostsAtTheSameTimeAllLandWithoutALockError) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TDataHelperProcess helper(folder.path());
    // The answer shows that the helper has opened its tables before the burst starts.
    ASSERT_EQ(helper.ask("count"), "projects 0");  // the helper has its tables open

    constexpr int kEach = 150;
    // The command is sent without waiting for the reply, so the helper's posts overlap this
    // process's posts in the loop below.
    helper.send("burst helper " + std::to_string(kEach));
    const auto own = AddProject(*data, "/test/routines.dpr");
    for (int i = 0; i < kEach; ++i) {
        AddProject(*data, "/test/p" + std::to_string(i) + ".dpr");
        std::vector<TRoutineMetricsRow> routines{{"U.pas", "R", TodayText(), "01", 1, i, 1, 0}};
        routines[0].FuncName += std::to_string(i);
        const auto result = TMetricsRecorder(*data).StoreParse(own, routines);
        ASSERT_TRUE(result.Problems.empty()) << result.Problems.front();
    }

    EXPECT_EQ(helper.readLine(), "done");
    // Each process adds 150 projects, and this process adds one more for the routines: 2 × 150 + 1
    // = 301.
    EXPECT_EQ(data->Projects().size(), 2u * kEach + 1);
    EXPECT_EQ(helper.ask("count"), "projects " + std::to_string(2 * kEach + 1));
}

TEST(MultiProcess, AProcessKilledRightAfterAPostLosesNothing) {
    TTempDataFolder folder;
    OpenData(folder);
    std::int32_t id = 0;
    {
        TDataHelperProcess helper(folder.path());
        const std::string reply = helper.ask("add /killed/app.dpr");
        ASSERT_EQ(reply.rfind("id ", 0), 0u) << reply;
        id = NumberIn(reply);
        ASSERT_EQ(helper.ask("routines " + std::to_string(id) + " Unit1.pas 4"), "stored 4");
        // The helper is killed only after both posts were answered. After reopening, there must be
        // no notices, and the project and all four routines must be there.
        helper.kill();
    }

    const auto data = OpenData(folder);
    EXPECT_TRUE(data->notices().empty());
    EXPECT_TRUE(data->FindProject(id));
    EXPECT_EQ(data->CountDetails(id).Functions, 4);
}
