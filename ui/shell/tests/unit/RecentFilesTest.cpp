/*
 * Tests the recent-files list, which keeps projects (.dpr, .dpk, .bpk here) and files in two
 * groups split by a "-" caption. Projects take labels 0 to 4, five at most. Files take 5 to 9 then
 * A to D, nine at most. The newest entry comes first in its group, and a reopened one moves to the
 * top. afterOpening calls Update for each name in turn.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/core/RecentFiles.h"

namespace {

using Captions = std::vector<std::string>;

TRecentFiles afterOpening(const std::vector<std::string>& names) {
    TRecentFiles recent;
    for (const std::string& name : names)
        recent.Update(name);
    return recent;
}

TEST(RecentFiles, StartsWithTheSeparatorOnly) {
    EXPECT_EQ(TRecentFiles().Captions(), Captions{"-"});
}

TEST(RecentFiles, TableOfOperations) {
    struct Case {
        const char* name;
        std::vector<std::string> opened;
        Captions expected;
    };
    // Labels follow the place in the group, not the file, so every move relabels the entries below
    // it. The oldest entry falls off past the limit. Paths that match once ".." is resolved and
    // case is ignored count as one entry, shown in the newest spelling.
    const Case cases[] = {
        {"a sixth project drops the oldest",
         {"/p/a.dpr", "/p/b.dpr", "/p/c.dpr", "/p/d.dpr", "/p/e.dpr", "/p/f.dpr"},
         {"0 /p/f.dpr", "1 /p/e.dpr", "2 /p/d.dpr", "3 /p/c.dpr", "4 /p/b.dpr", "-"}},
        {"a tenth file drops the oldest",
         {"/s/1.pas", "/s/2.pas", "/s/3.pas", "/s/4.pas", "/s/5.pas", "/s/6.pas", "/s/7.pas",
          "/s/8.pas", "/s/9.pas", "/s/10.pas"},
         {"-", "5 /s/10.pas", "6 /s/9.pas", "7 /s/8.pas", "8 /s/7.pas", "9 /s/6.pas", "A /s/5.pas",
          "B /s/4.pas", "C /s/3.pas", "D /s/2.pas"}},
        {"a listed project moves to the top",
         {"/p/a.dpr", "/p/b.dpr", "/p/c.dpr", "/p/a.dpr"},
         {"0 /p/a.dpr", "1 /p/c.dpr", "2 /p/b.dpr", "-"}},
        {"a listed file moves to the first file place",
         {"/s/x.pas", "/s/y.pas", "/p/a.dpr", "/s/x.pas"},
         {"0 /p/a.dpr", "-", "5 /s/x.pas", "6 /s/y.pas"}},
        {"one path in two spellings is one entry, in the newest spelling",
         {"/s/Unit1.pas", "/s/other.pas", "/s/sub/../UNIT1.PAS"},
         {"-", "5 /s/sub/../UNIT1.PAS", "6 /s/other.pas"}},
        {"labels after mixed operations",
         {"/p/a.dpk", "/s/x.pas", "/p/b.bpk", "/s/y.inc", "/p/a.dpk", "/p/c.DPR"},
         {"0 /p/c.DPR", "1 /p/a.dpk", "2 /p/b.bpk", "-", "5 /s/y.inc", "6 /s/x.pas"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(afterOpening(c.opened).Captions(), c.expected) << c.name;
}

TEST(RecentFiles, AfterClearBothGroupsFillNormally) {
    TRecentFiles recent = afterOpening({"/p/a.dpr", "/s/x.pas"});
    // Clear empties both groups, so new entries start again at labels 0 and 5.
    recent.Clear();
    recent.Update("/s/y.pas");
    recent.Update("/p/b.dpr");
    EXPECT_EQ(recent.Captions(), (Captions{"0 /p/b.dpr", "-", "5 /s/y.pas"}));
}

TEST(RecentFiles, LoadsStoredCaptionsIntoTheirGroups) {
    TRecentFiles recent;
    // Entries before "-" load as projects and those after it as files; the empty caption is
    // skipped.
    recent.Load({"0 /p/a.dpr", "-", "5 /s/x.pas", "", "6 /s/y.pas"});
    EXPECT_EQ(recent.Captions(), (Captions{"0 /p/a.dpr", "-", "5 /s/x.pas", "6 /s/y.pas"}));
    // Stored labels are not kept: both "X" entries come back as 0 and 5.
    recent.Load({"X /s/x.pas", "X /p/a.dpr"});
    EXPECT_EQ(recent.Captions(), (Captions{"0 /p/a.dpr", "-", "5 /s/x.pas"}))
        << "without a separator each entry goes by its extension";
}

TEST(RecentFiles, FileNameStartsAtTheThirdCharacter) {
    // Only the label and its blank are cut off, so a blank inside the path stays; the separator
    // has no file name.
    EXPECT_EQ(TRecentFiles::FileNameOf("5 /s/a b.pas"), "/s/a b.pas");
    EXPECT_EQ(TRecentFiles::FileNameOf("-"), "");
}

}  // namespace
