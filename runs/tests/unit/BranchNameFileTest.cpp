/*
 * Writes a branch-name file and reads it back through TBranchNameFile, where record n - 1 names
 * branch n.
 */
#include <string>

#include <gtest/gtest.h>

#include "runs/BranchNameFile.h"
#include "runs/tests/support/RunsTestSupport.h"

TEST(BranchNameFile, RecordNMinusOneNamesBranchN) {
    const std::string longName(96, 'L');
    // A record whose bytes after the NUL hold the rest of an earlier, longer name.
    std::string leftover = BranchNameBytes({"TForm1.Button1Click"});
    // After the NUL at byte 19, bytes 20 to 25 stand for a leftover of an older name; reading must
    // stop at the NUL.
    leftover.replace(20, 6, "Stale!");
    TTempFolder folder;
    WriteBytes(folder.File("__n_.qv"),
               BranchNameBytes({"Factorial", "  (Unit-Init)  ", longName}) + leftover);
    TBranchNameFile names;
    ASSERT_TRUE(names.Open(folder.File("__n_.qv")));

    EXPECT_EQ(names.RoutineName(1), "Factorial");
    EXPECT_EQ(names.RoutineName(2), "(Unit-Init)");
    // A name filling all 96 bytes has no NUL, so the whole record is the name.
    EXPECT_EQ(names.RoutineName(3), longName);
    EXPECT_EQ(names.RoutineName(4), "TForm1.Button1Click");
    EXPECT_EQ(names.Record(3).size(), 98u);
    EXPECT_EQ(names.Record(3).substr(96), "\r\n");
    EXPECT_EQ(names.RoutineName(0), "");
    // Branch 0 and branches past the last record name nothing.
    EXPECT_EQ(names.RoutineName(5), "");
    EXPECT_TRUE(names.Record(5).empty());
}

TEST(BranchNameFile, MissingFileHasNoRecords) {
    TTempFolder folder;
    TBranchNameFile names;
    EXPECT_FALSE(names.Open(folder.File("__n_.qv")));
    EXPECT_EQ(names.RoutineName(1), "");
}
