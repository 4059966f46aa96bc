/*
 * Checks how numbered profile result files are named and deleted. A name joins the folder, one
 * separator, the fixed stem and the number, with or without a trailing slash. Deletion counts up
 * from 1, so file 4 survives once 3 is missing.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "runs/ProfileFiles.h"
#include "runs/tests/support/RunsTestSupport.h"

TEST(ProfileFiles, NamesCarryTheNumber) {
    EXPECT_EQ(ProfileFileName("/a/b", 12), "/a/b/__p_.qv.12");
    EXPECT_EQ(ProfileFileName("/a/b/", 1), "/a/b/__p_.qv.1");
}

TEST(ProfileFiles, DeletingStopsAtTheFirstGap) {
    TTempFolder folder;
    for (const int number : {1, 2, 4})
        WriteBytes(ProfileFileName(folder.Path(), number), "x");
    DeleteProfileFiles(folder.Path());
    EXPECT_FALSE(std::filesystem::exists(ProfileFileName(folder.Path(), 1)));
    EXPECT_FALSE(std::filesystem::exists(ProfileFileName(folder.Path(), 2)));
    EXPECT_TRUE(std::filesystem::exists(ProfileFileName(folder.Path(), 4)));
}
