// The project statistics file ".pd": created at once, read back from a fresh
// store with every unit not contained, garbage set aside and never
// overwritten, an unwritable folder keeps the rows in memory, and stamps from
// 2044 on compare unsigned.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "database/ProjectStatistics.h"
#include "database/tests/support/DataTestSupport.h"
#include "engine/Trace.h"

namespace {
// Builds a unit row already marked Contained, with its file under /src/ and the given count of
// code lines.
TRecord Unit(const std::string& name, std::int64_t lines) {
    TRecord row;
    row.set("UnitName", name);
    row.set("FileName", "/src/" + name);
    row.set("NumCode", lines);
    row.setBool("Contained", true);
    return row;
}
// Looks in the LastActions trace for an entry equal to the whole text.
bool Traced(const std::string& text) {
    return std::find(LastActions.begin(), LastActions.end(), text) != LastActions.end();
}
}  // namespace

TEST(ProjectStatistics, RowsLoadWithContainedOff) {
    TTempDataFolder folder;
    const std::string project = folder.file("demo.dpr");
    TProjectStatistics stats;
    stats.Load(project);
    // Load creates the .pd file beside the project at once, before anything is put or saved.
    EXPECT_TRUE(std::filesystem::exists(folder.file("demo.pd")));
    stats.Put(Unit("Main.pas", 120));
    stats.Put(Unit("about.pas", 40));
    // "MAIN.PAS" replaces "Main.pas" because unit names match without regard to case. Two rows are
    // saved, and the later spelling keeps the later count of 130.
    stats.Put(Unit("MAIN.PAS", 130));
    ASSERT_TRUE(stats.Save(project));
    EXPECT_EQ(QueryFile(folder.file("demo.pd"),
                        "SELECT UnitName, NumCode, Contained FROM Units "
                        "ORDER BY UnitName COLLATE NOCASE"),
              (std::vector<std::string>{"about.pas|40|1", "MAIN.PAS|130|1"}));

    TProjectStatistics fresh;
    fresh.Load(project);
    ASSERT_EQ(fresh.Rows().size(), 2u);
    for (const TRecord& row : fresh.Rows())
        EXPECT_EQ(row.boolean("Contained"), false);
    // Every row loads with Contained off, though it was saved as 1. MarkContained matches
    // "main.pas" to "MAIN.PAS" without regard to case.
    EXPECT_TRUE(fresh.MarkContained("main.pas"));
    const auto contained = fresh.ContainedRows();
    ASSERT_EQ(contained.size(), 1u);
    EXPECT_EQ(contained[0].textOr("UnitName"), "MAIN.PAS");
    EXPECT_TRUE(Traced("LoadProjectDB success"));
}

TEST(ProjectStatistics, GarbageIsSetAsideUnderANewName) {
    TTempDataFolder folder;
    const std::string project = folder.file("demo.dpr");
    // A ".bad" file already exists, so the set-aside copy takes the next free name, ".bad1", and
    // the older one keeps its content.
    WriteTextFile(folder.file("demo.pd.bad"), "older");
    WriteTextFile(folder.file("demo.pd"), "this is no database at all, just text");
    TProjectStatistics stats;
    stats.Load(project);
    EXPECT_TRUE(Traced("LoadProjectDB failure"));
    EXPECT_EQ(stats.SetAside(), folder.file("demo.pd.bad1"));
    EXPECT_EQ(ReadTextFile(folder.file("demo.pd.bad1")), "this is no database at all, just text");
    EXPECT_EQ(ReadTextFile(folder.file("demo.pd.bad")), "older");
    EXPECT_TRUE(stats.Rows().empty());
    // After setting the file aside, demo.pd holds a new, empty Units table.
    EXPECT_TRUE(QueryFile(folder.file("demo.pd"), "SELECT * FROM Units").empty());
}

TEST(ProjectStatistics, AnUnwritableFolderKeepsTheRowsInMemory) {
    // A folder that cannot be written, also for the superuser: a file in its place.
    TTempDataFolder folder;
    WriteTextFile(folder.file("ro"), "a file, not a folder");
    // "ro" is a regular file, so the folder of ro/demo.dpr cannot be created.
    const std::string project = folder.file("ro/demo.dpr");
    TProjectStatistics stats;
    stats.Load(project);
    stats.Put(Unit("Main.pas", 1));
    // The save fails and returns false. The row stays in memory, and the file standing in for the
    // folder is left as it was.
    EXPECT_FALSE(stats.Save(project));
    EXPECT_EQ(stats.Rows().size(), 1u);
    EXPECT_EQ(ReadTextFile(folder.file("ro")), "a file, not a folder");
}

TEST(ProjectStatistics, StampsFrom2044OnCompareUnsigned) {
    // 2044-01-01 00:00 packed as the date-time of a file: (2044-1980) << 25 | 1 << 21 | 1 << 16.
    const std::uint32_t stamp = (64u << 25) | (1u << 21) | (1u << 16);
    TRecord row = Unit("Late.pas", 1);
    row.set("Scanned", TProjectStatistics::ScannedValue(stamp));
    TTempDataFolder folder;
    TProjectStatistics stats;
    stats.Load(folder.file("late.dpr"));
    stats.Put(row);
    ASSERT_TRUE(stats.Save(folder.file("late.dpr")));
    TProjectStatistics fresh;
    fresh.Load(folder.file("late.dpr"));
    // Find also matches without regard to case. After the save and reload, only the exact stamp
    // compares equal, and one less does not.
    const auto read = fresh.Find("late.pas");
    ASSERT_TRUE(read);
    EXPECT_TRUE(TProjectStatistics::ScannedEquals(*read, stamp));
    EXPECT_FALSE(TProjectStatistics::ScannedEquals(*read, stamp - 1));
}
