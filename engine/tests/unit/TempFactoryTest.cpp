/*
 * Exercises TTempFactory, which creates empty owner-only files named "<folder>/wkh<digits><ext>"
 * and lists them in creation order. The folder is TMPDIR, the program's www/tmp in CGI mode, or a
 * private "tmp" folder under the folder given to UsePrivateFolderIn. Listed files are removed by
 * DeleteThisFile, DeleteAll, the destructor, or CleanUp by age. Each of these calls puts its name
 * at the front of LastActions. The fixture gives each test a fresh TMPDIR and program folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/TempFactory.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Gives each test its own temporary folder (through TMPDIR) and its own
// program folder, and puts both back afterwards.
class TempFactoryTest : public ::testing::Test {
  protected:
    // mkdtemp replaces the X's in the pattern and creates a uniquely named folder, or returns null
    // on failure.
    void SetUp() override {
        const char* tmpdir = std::getenv("TMPDIR");
        if (tmpdir) SavedTmpdir = tmpdir;
        std::string pattern = (fs::temp_directory_path() / "wickam-tempfactory-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        // A trailing slash must not lead to a doubled one in the names.
        setenv("TMPDIR", (Folder.string() + "/").c_str(), 1);
        // With the program at Folder/bin/wickam, CGI mode is expected to use Folder/bin/www/tmp.
        SavedProgramFile = ProgramFile();
        SetProgramFile((Folder / "bin" / "wickam").string());
    }

    // CgiMode is global, so it is reset here or later tests would inherit it. TMPDIR is restored,
    // or unset if it was unset before.
    void TearDown() override {
        CgiMode = false;
        SetProgramFile(SavedProgramFile);
        if (SavedTmpdir)
            setenv("TMPDIR", SavedTmpdir->c_str(), 1);
        else
            unsetenv("TMPDIR");
        // Removes every file the tests made. The fixture's Factory is destroyed after TearDown, so
        // its own deletions find these files already gone.
        fs::remove_all(Folder);
    }

    // Lists `count` new files and gives each the age in `ages` (or deletes it
    // when the age is missing).
    std::vector<std::string> ListedFilesAged(
        const std::vector<std::optional<fs::file_time_type::duration>>& ages) {
        std::vector<std::string> names;
        // Each file is created first, so it stays listed even when the age is missing and the file
        // is then removed from disk.
        for (const auto& age : ages) {
            names.push_back(Factory.TempFile(".txt"));
            if (age)
                fs::last_write_time(names.back(), fs::file_time_type::clock::now() - *age);
            else
                fs::remove(names.back());
        }
        return names;
    }

    // For Folder "/t/a", the name "/t/a/wkh123.txt" leaves the number "123", with the 4 characters
    // of ".txt" subtracted from the end.
    static void ExpectNamedAs(const std::string& name, const fs::path& folder) {
        const std::string prefix = folder.string() + "/wkh";
        ASSERT_TRUE(name.starts_with(prefix)) << name;
        ASSERT_TRUE(name.ends_with(".txt")) << name;
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        EXPECT_FALSE(number.empty()) << name;
        EXPECT_TRUE(std::all_of(number.begin(), number.end(), ::isdigit)) << name;
    }

    static void ExpectPrivateEmptyFile(const std::string& name) {
        ASSERT_TRUE(fs::is_regular_file(name)) << name;
        EXPECT_EQ(fs::file_size(name), 0u);
        // Masking with perms::all requires exactly owner read and write, with no other bits set.
        EXPECT_EQ(fs::status(name).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }

    std::vector<std::string> Listed() const { return Factory.Files(); }

    fs::path Folder;
    std::optional<std::string> SavedTmpdir;
    std::string SavedProgramFile;
    TTempFactory Factory;
};

TEST_F(TempFactoryTest, TempFileCreatesAPrivateFileInTheTemporaryFolder) {
    const std::string name = Factory.TempFile(".txt");
    ExpectNamedAs(name, Folder);
    ExpectPrivateEmptyFile(name);
    EXPECT_EQ(Listed(), std::vector<std::string>{name});
    EXPECT_EQ(LastActions.front(), "TTempFactory.TempFile .txt");
}

TEST_F(TempFactoryTest, TempFileInCgiModeUsesTheProgramsWwwTmpFolder) {
    CgiMode = true;
    const std::string name = Factory.TempFile(".txt");
    ExpectNamedAs(name, Folder / "bin" / "www" / "tmp");
    ExpectPrivateEmptyFile(name);
}

// Only two cases use the private tmp folder: when it is absent and gets created, or when it is a
// real folder open to its owner alone. A world-open folder, a link even to an owner-only folder, a
// plain file, or a missing parent all send the file to TMPDIR.
TEST_F(TempFactoryTest, APrivateFolderTakesTheFilesAndAnythingElseThereSendsThemToTmpdir) {
    // How "tmp" is found in the runtime folder, and where the files must go.
    enum class Found { Nothing, OurFolder, OpenFolder, LinkToOurFolder, File, NoParent };
    const struct {
        Found found;
        bool private_;
    } cases[] = {{Found::Nothing, true},     {Found::OurFolder, true},
                 {Found::OpenFolder, false}, {Found::LinkToOurFolder, false},
                 {Found::File, false},       {Found::NoParent, false}};
    int number = 0;
    std::vector<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.found));
        const fs::path parent = Folder / ("run" + std::to_string(++number));
        const fs::path tmp = parent / "tmp";
        if (c.found != Found::NoParent) fs::create_directory(parent);
        switch (c.found) {
            case Found::OurFolder:
                fs::create_directory(tmp);
                fs::permissions(tmp, fs::perms::owner_all);
                break;
            case Found::OpenFolder:
                fs::create_directory(tmp);
                fs::permissions(tmp, fs::perms::owner_all | fs::perms::others_all);
                break;
            case Found::LinkToOurFolder:
                fs::create_directory(parent / "elsewhere");
                fs::permissions(parent / "elsewhere", fs::perms::owner_all);
                fs::create_directory_symlink(parent / "elsewhere", tmp);
                break;
            case Found::File:
                std::ofstream(tmp).put('x');
                break;
            case Found::Nothing:
            case Found::NoParent:
                break;
        }
        Factory.UsePrivateFolderIn(parent.string());
        const std::string name = names.emplace_back(Factory.TempFile(".txt"));
        ExpectNamedAs(name, c.private_ ? tmp : Folder);
        ExpectPrivateEmptyFile(name);
        if (c.private_) {
            // symlink_status reads tmp itself rather than a link target. A folder the factory
            // creates must end up owner-only (0700).
            EXPECT_EQ(fs::symlink_status(tmp).permissions() & fs::perms::all, fs::perms::owner_all);
        }
        if (c.found == Found::LinkToOurFolder) {
            // Nothing may be created through the link.
            EXPECT_TRUE(fs::is_empty(parent / "elsewhere"));
        }
    }
    // Files of several folders are listed and unlisted by their full names.
    EXPECT_EQ(Listed(), names);
    Factory.DeleteThisFile(names[1]);
    names.erase(names.begin() + 1);
    EXPECT_EQ(Listed(), names);
}

TEST_F(TempFactoryTest, QuickSuccessiveNamesAreAllDifferent) {
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i)
        names.insert(Factory.TempFile(".txt"));
    // Fifty names made in quick succession must all differ, and each file must exist.
    EXPECT_EQ(names.size(), 50u);
    for (const std::string& name : names)
        EXPECT_TRUE(fs::exists(name)) << name;
    // A second factory (another program instance) never takes a name in use.
    TTempFactory other;
    // A second factory must skip names whose files already exist.
    EXPECT_EQ(names.count(other.TempFile(".txt")), 0u);
}

TEST_F(TempFactoryTest, TempFileReportsAFolderThatCannotTakeTheFile) {
    // A TMPDIR that does not exist makes TempFile throw and list nothing.
    setenv("TMPDIR", (Folder / "missing").c_str(), 1);
    EXPECT_THROW(Factory.TempFile(".txt"), std::runtime_error);
    EXPECT_TRUE(Factory.Files().empty());
}

TEST_F(TempFactoryTest, DeleteThisFileUnlistsOnlyWhatItDeleted) {
    const std::vector<std::string> names = ListedFilesAged({0s, 0s});
    Factory.DeleteThisFile(names[0]);
    EXPECT_FALSE(fs::exists(names[0]));
    // LastActions holds the most recent action at its front.
    EXPECT_EQ(LastActions.front(), "TTempFactory.DeleteThisFile " + names[0]);
    // A file its caller deleted cannot be deleted again, so it stays listed.
    fs::remove(names[1]);
    // Deleting fails because the file is already gone, so it stays listed.
    Factory.DeleteThisFile(names[1]);
    EXPECT_EQ(Listed(), std::vector<std::string>{names[1]});
}

TEST_F(TempFactoryTest, DeleteAllDeletesEveryListedFileAndIgnoresFailures) {
    // The file removed from disk beforehand must not stop the rest from being deleted, and the
    // list still ends empty.
    const std::vector<std::string> names = ListedFilesAged({0s, std::nullopt, 0s});
    Factory.DeleteAll();
    EXPECT_TRUE(Factory.Files().empty());
    for (const std::string& name : names)
        EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_EQ(LastActions.front(), "TTempFactory.DeleteAll");
}

TEST_F(TempFactoryTest, DestroyingTheFactoryDeletesItsFiles) {
    std::string name;
    {
        TTempFactory shortLived;
        name = shortLived.TempFile(".pas");
    }
    EXPECT_FALSE(fs::exists(name));
}

TEST_F(TempFactoryTest, CleanUpStopsAtTheFirstYoungFile) {
    // The walk goes in list order and halts at the 5-minute file, so the older 2h and 3h files
    // behind it survive.
    const std::vector<std::string> names = ListedFilesAged({5min, 2h, 3h});
    Factory.CleanUp();
    EXPECT_EQ(Listed(), names);
    for (const std::string& name : names)
        EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_EQ(LastActions.front(), "TTempFactory.CleanUp");
}

TEST_F(TempFactoryTest, CleanUpDeletesOldFilesAndDropsVanishedOnes) {
    // The 2h and 58min files are deleted and the vanished one is unlisted. The walk stops at the
    // 5-minute file, so the final 2h file stays, and the age limit lies above 5 minutes and at
    // most 58.
    const std::vector<std::string> names = ListedFilesAged({2h, std::nullopt, 58min, 5min, 2h});
    Factory.CleanUp();
    EXPECT_EQ(Listed(), (std::vector<std::string>{names[3], names[4]}));
    EXPECT_FALSE(fs::exists(names[0]));
    EXPECT_FALSE(fs::exists(names[2]));
    EXPECT_TRUE(fs::exists(names[3]));
    EXPECT_TRUE(fs::exists(names[4]));
}

}  // namespace
