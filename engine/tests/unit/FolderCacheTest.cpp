#include <gtest/gtest.h>

#include <string>

#include "EngineTestKit.h"
#include "FolderCache.h"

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

}  // namespace
