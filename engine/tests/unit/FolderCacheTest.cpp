#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/scanner/FolderCache.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// A folder of a case-sensitive file system may hold names that differ in
// letter case only: an exact entry wins over its look-alikes.
TEST(FolderCache, AnExactEntryWinsOverNamesThatDifferInCaseOnly) {
    TTempFolder folder;
    for (const char* name : {"Unit.pas", "unit.pas", "Other.PAS"})
        WriteTextFile(folder / name, "");
    const std::string path = folder.Path();
    TFolderCache cache;
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"unit.pas", "unit.pas"},   {"Unit.pas", "Unit.pas"}, {"other.pas", "Other.PAS"},
        {"OTHER.PAS", "Other.PAS"}, {"missing.pas", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cache.EntryIgnoringCase(path, c.asked), c.found) << c.asked;
    // No exact entry: one of the look-alikes, whichever the folder lists first.
    const std::string either = cache.EntryIgnoringCase(path, "UNIT.PAS");
    EXPECT_TRUE(either == "Unit.pas" || either == "unit.pas") << either;
}

// A listing serves later rounds only while its folder is unchanged: a file
// that appears or goes between two parses is seen by the second, whether the
// folder had long been quiet (its listing kept) or had just changed.
TEST(FolderCache, ALaterRoundSeesFilesThatCameOrWent) {
    for (const bool quietBefore : {true, false}) {
        SCOPED_TRACE(quietBefore ? "a folder quiet for an hour" : "a folder just changed");
        TTempFolder folder;
        WriteTextFile(folder / "Kept.pas", "");
        WriteTextFile(folder / "Gone.pas", "");
        const std::string path = folder.Path().substr(0, folder.Path().size() - 1);
        if (quietBefore) {
            const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0},
                                           {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), anHourAgo, 0), 0);
        }
        TFolderCache cache;
        cache.NewRound();
        EXPECT_EQ(cache.EntryIgnoringCase(path, "kept.pas"), "Kept.pas");
        EXPECT_EQ(cache.EntryIgnoringCase(path, "new.pas"), "");
        EXPECT_EQ(cache.EntryIgnoringCase(path, "gone.pas"), "Gone.pas");

        WriteTextFile(folder / "New.PAS", "");
        ASSERT_EQ(::unlink((folder / "Gone.pas").c_str()), 0);
        cache.NewRound();
        EXPECT_EQ(cache.EntryIgnoringCase(path, "new.pas"), "New.PAS");
        EXPECT_EQ(cache.EntryIgnoringCase(path, "gone.pas"), "");
        EXPECT_EQ(cache.EntryIgnoringCase(path, "KEPT.PAS"), "Kept.pas");
    }
}

}  // namespace
