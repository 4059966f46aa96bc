// The saved bug filters in "bugfilt.txt": what is saved reads back from a
// fresh store, damaged lines survive a rewrite, and filters that do not parse
// fail to load like missing ones.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>

#include "database/SavedFilters.h"
#include "database/tests/support/TempDataFolder.h"

TEST(SavedFilters, QuotesAndNonAsciiSurviveAFreshRead) {
    TTempDataFolder folder;
    const std::string path = folder.file("bugfilt.txt");
    const std::string text = "Description like 'It''s %' or Area = 'Größe ///'";
    TSavedFilters(path).Save("Straße ''1''", text);
    TSavedFilters(path).Save("open", "Status='open'");
    TSavedFilters(path).Save("open", "Status='reopened'");

    const TSavedFilters fresh(path);
    EXPECT_EQ(fresh.Names(), (std::vector<std::string>{"Straße ''1''", "open"}));
    EXPECT_EQ(fresh.Load("Straße ''1''"), text);
    EXPECT_EQ(fresh.Load("open"), "Status='reopened'");
    EXPECT_EQ(ReadTextFile(path), "Straße ''1''///" + text + "\nopen///Status='reopened'\n");
}

TEST(SavedFilters, DamagedLinesSurviveARewriteAndBadFiltersFailToLoad) {
    TTempDataFolder folder;
    const std::string path = folder.file("bugfilt.txt");
    const std::string damaged = "no delimiter here\n\xff\xfe///Status='x'\n///nameless\n";
    WriteTextFile(path, damaged + "broken///Status=\nmine///Priority>2\n");

    TSavedFilters store(path);
    EXPECT_EQ(store.Names(), (std::vector<std::string>{"broken", "mine"}));
    EXPECT_THROW(store.Load("broken"), TSavedFilterError);
    EXPECT_THROW(store.Load("missing"), TSavedFilterError);
    EXPECT_EQ(store.Load("mine"), "Priority>2");

    store.Delete({"mine", "broken"});
    store.Save("new", "Status='open'");
    EXPECT_EQ(ReadTextFile(path), damaged + "new///Status='open'\n");
}

TEST(SavedFilters, RefusesNamesAndTextsTheFileCannotHold) {
    TTempDataFolder folder;
    const std::string path = folder.file("bugfilt.txt");
    TSavedFilters store(path);
    for (const std::string name : {"", "a///b", "line\nbreak", "cr\rname"})
        EXPECT_THROW(store.Save(name, "Status='x'"), TSavedFilterError) << name;
    EXPECT_THROW(store.Save("ok", "Status='x'\nor Status='y'"), TSavedFilterError);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// A "bugfilt.txt" that is there but cannot be read (a FIFO here, which an
// ordinary open would wait on for good) is read as empty and never replaced:
// a save says why instead of losing what the file holds.
TEST(SavedFilters, AFileThatCannotBeReadIsNeverReplaced) {
    TTempDataFolder folder;
    const std::string path = folder.file("bugfilt.txt");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    TSavedFilters store(path);
    EXPECT_TRUE(store.Names().empty());
    try {
        store.Save("open", "Status='open'");
        ADD_FAILURE() << "the save went through";
    } catch (const TSavedFilterError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read the file " + path + "; it is left as it is");
    }
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
