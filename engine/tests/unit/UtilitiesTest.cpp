/*
 * Tests helpers of engine/Utilities: recognizing project files, splitting file names (checked
 * against std::filesystem), splitting and replacing text, display names in server mode, the day
 * number of Today, reading version values from a .dof file, DOS-packed file dates, canonical paths
 * and the program's own location. Tests on real files take scratch files from the fixture's
 * TTempFactory. Tests that change a global (ServerMode, the program file) set it back before they
 * end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/TempFactory.h"
#include "engine/Utilities.h"

namespace fs = std::filesystem;

namespace {

// Scratch files of one test, made and deleted by the program's own factory.
class UtilitiesFileTest : public ::testing::Test {
  protected:
    std::string FileWith(const std::string& extension, const std::string& content) {
        const std::string name = Files.TempFile(extension);
        // Written in binary mode so that "\r\n" in the content reaches the file unchanged.
        std::ofstream(name, std::ios::binary) << content;
        return name;
    }

    TTempFactory Files;
};

TEST(Utilities, IsProjectFile) {
    // Only .dpr, .bpk and .dpk count, in any letter case, and only as the last component's
    // extension: "project.dpr/x" and "x.dpr.bak" do not.
    const std::pair<const char*, bool> cases[] = {
        {"x.DPR", true}, {"x.bpk", true},          {"src/x.Dpk", true},
        {"x.dp", false}, {"x.pas", false},         {"x", false},
        {"x.", false},   {"project.dpr/x", false}, {"x.dpr.bak", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(IsProjectFile(name), expected) << name;
}

TEST(Utilities, FileNamePartAndHasExtensionAnswerAsFilesystemPaths) {
    // The names include "..", "." and ".hidden", which have no extension under filesystem rules,
    // and "/src/", whose file name is empty.
    for (const char* path : {"/src/main.pas", "main", "/src/main", "dir.d/main", "/src/.hidden",
                             "a.", "..", ".", "/src/", "", "x/y.tar.gz", "./m.pp"}) {
        const fs::path reference(path);
        EXPECT_EQ(FileNamePart(path), reference.filename().string()) << path;
        EXPECT_EQ(HasExtension(path), reference.has_extension()) << path;
    }
}

TEST(Utilities, SplitAt) {
    struct Case {
        const char* text;
        char separator;
        const char* head;
        const char* rest;
    };
    // The head takes the text up to and including the first separator, and the rest loses its
    // leading and trailing white space: "-a;  b c \t" gives "-a;" and "b c". Without a separator,
    // all the text goes to the head and the rest is empty.
    const Case cases[] = {
        {"alpha beta", ' ', "alpha ", "beta"},
        {"alpha", ' ', "alpha", ""},
        {"-a;  b c \t", ';', "-a;", "b c"},
        {";", ';', ";", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::string head = "old";
        SplitAt(text, c.separator, head);
        EXPECT_EQ(head, c.head) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(Utilities, ReplaceAll) {
    struct Case {
        const char* name;
        const char* text;
        const char* searched;
        const char* replacement;
        const char* expected;
    };
    // Text joined together by a removal must be matched again ("aabb" goes to "ab", then to ""),
    // yet a replacement that holds the searched text is never searched again. An empty searched
    // text changes nothing.
    const Case cases[] = {
        {"every occurrence", "$USER-$USER", "$USER", "ab", "ab-ab"},
        {"text joined by a replacement is found again", "aabb", "ab", "", ""},
        {"replacement holding the searched text", "$USER-$USER", "$USER", "[$USER]",
         "[$USER]-[$USER]"},
        {"replacement equal to the searched text", "abab", "ab", "ab", "abab"},
        {"empty searched text", "abc", "", "x", "abc"},
        {"no occurrence", "abc", "$USER", "x", "abc"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceAll(text, c.searched, c.replacement);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(Utilities, DisplayFileNameHidesPathsInServerMode) {
    EXPECT_EQ(DisplayFileName("/home/me/unit1.pas"), "/home/me/unit1.pas");
    // ServerMode is a global; the test clears it again at the end.
    ServerMode = true;
    EXPECT_EQ(DisplayFileName("/home/me/unit1.pas"), "samplefile.pas");
    ServerMode = false;
}

TEST(Utilities, TodayIsTheLocalDateCountedFromDecemberThirtieth1899) {
    // The test turns the day count back into a date through mktime, which normalizes a day of
    // month of 30 + today. Noon keeps daylight-saving shifts from changing the day. The year and
    // day of year are then compared with local time now.
    const double today = Today();
    std::tm fromSerial{};
    fromSerial.tm_year = 1899 - 1900;
    fromSerial.tm_mon = 11;
    fromSerial.tm_mday = 30 + static_cast<int>(today);
    fromSerial.tm_hour = 12;
    fromSerial.tm_isdst = -1;
    std::mktime(&fromSerial);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Today carries no fraction of a day.
    EXPECT_EQ(today, static_cast<int>(today));
    EXPECT_EQ(fromSerial.tm_year, local.tm_year);
    EXPECT_EQ(fromSerial.tm_yday, local.tm_yday);
}

TEST_F(UtilitiesFileTest, ReadDofVersionTakesBothValuesAndStopsWhenItHasThem) {
    // Build comes from the first section and FileVersion from the keys section. The later Build=9
    // must not replace 7, because reading stops once both values are found.
    const std::string dof = FileWith(".dof",
                                     "[Version Info]\r\nBuild=7\r\n[Version Info Keys]\r\n"
                                     "FileVersion=1.0.0.7\r\nBuild=9\r\n");
    std::string build;
    std::string fileVersion;
    ReadDofVersion(dof, build, fileVersion);
    EXPECT_EQ(build, "7");
    EXPECT_EQ(fileVersion, "1.0.0.7");
}

TEST_F(UtilitiesFileTest, ReadDofVersionOfAMissingFileGivesEmptyTexts) {
    const std::string dof = FileWith(".dof", "");
    Files.DeleteThisFile(dof);
    // Old values show that a missing file clears both outputs.
    std::string build = "3";
    std::string fileVersion = "1.0";
    ReadDofVersion(dof, build, fileVersion);
    EXPECT_EQ(build, "");
    EXPECT_EQ(fileVersion, "");
}

TEST_F(UtilitiesFileTest, FileDatePacksTheLocalModificationTime) {
    const std::string name = FileWith(".pas", "unit x;");
    std::tm written{};
    written.tm_year = 2021 - 1900;
    written.tm_mon = 3 - 1;
    written.tm_mday = 4;
    written.tm_hour = 5;
    written.tm_min = 6;
    written.tm_sec = 9;
    written.tm_isdst = -1;
    const auto since = std::chrono::system_clock::from_time_t(std::mktime(&written));
    fs::last_write_time(name, std::chrono::file_clock::from_sys(since));

    // DOS packing: years after 1980 from bit 9, month from bit 5, day in bits 0–4. Time: hour from
    // bit 11, minutes from bit 5, seconds halved in bits 0–4, so 9 s is stored as 4. The date
    // forms the high 16 bits.
    const std::int32_t dosDate = ((2021 - 1980) << 9) | (3 << 5) | 4;
    const std::int32_t dosTime = (5 << 11) | (6 << 5) | (9 / 2);
    EXPECT_EQ(FileDate(name), (dosDate << 16) | dosTime);

    Files.DeleteThisFile(name);
    // A file that no longer exists gives -1.
    EXPECT_EQ(FileDate(name), -1);
}

TEST_F(UtilitiesFileTest, ShortPathNameIsTheCanonicalPathOfAnExistingFile) {
    const std::string name = FileWith(".pas", "");
    const fs::path file(name);
    // The "." component must be resolved away. Once the file is deleted, the result is empty.
    const std::string roundabout = (file.parent_path() / "." / file.filename()).string();
    EXPECT_EQ(ShortPathName(roundabout), fs::canonical(file).string());
    Files.DeleteThisFile(name);
    EXPECT_EQ(ShortPathName(roundabout), "");
}

TEST(Utilities, ProgramFolderEndsWithASlashAndFollowsSetProgramFile) {
    const std::string saved = ProgramFile();
    // By default the program file is the resolved /proc/self/exe. After SetProgramFile,
    // ProgramFolder is its folder with a trailing slash. The saved name is restored at the end.
    EXPECT_EQ(ProgramFile(), fs::canonical("/proc/self/exe").string());
    SetProgramFile("/opt/wickam/bin/wickam");
    EXPECT_EQ(ProgramFolder(), "/opt/wickam/bin/");
    SetProgramFile(saved);
}

}  // namespace
