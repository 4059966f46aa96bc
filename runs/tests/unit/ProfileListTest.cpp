/*
 * Tests the list of profile result files in a folder: each row's caption, the program path and
 * date read from the file's header, whether that program belongs to the project, and when the file
 * was created. Files are built with the same byte writer the result-file tests use and then
 * listed. A header that cannot be read still gives a row, only without name, date or project mark.
 * The DOS date decoder and the project-program match are also checked on their own.
 */
#include <string>

#include <gtest/gtest.h>
#include <QDir>

#include "runs/ProfileFiles.h"
#include "runs/ProfileList.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

// A DOS-packed stamp of 2024-03-05 14:30:20.
constexpr std::int32_t kStamp = (44 << 25) | (3 << 21) | (5 << 16) | (14 << 11) | (30 << 5) | 10;

// The bytes of a result file that carries only a program path and a DOS-packed date; every other
// field keeps its default.
std::string resultFile(const std::string& program, std::int32_t date) {
    TProfileResult result;
    result.ProgramPath = program;
    result.ProgramDate = date;
    return ProfileFileBytes(result);
}

// Numbers 1, 2 and 4 are written, so the gap at 3 hides file 4 and two rows come back. DEMO.EXE in
// the listed folder counts as the program of Demo.dpr although the project file lies elsewhere;
// Other.exe does not.
TEST(ProfileList, ListsUpToTheFirstGapAndMarksTheProjectsFiles) {
    TTempFolder folder;
    const std::string own = folder.File("DEMO.EXE");
    WriteBytes(ProfileFileName(folder.Path(), 1), resultFile(own, kStamp));
    WriteBytes(ProfileFileName(folder.Path(), 2), resultFile(folder.File("Other.exe"), 0));
    WriteBytes(ProfileFileName(folder.Path(), 4), resultFile(own, kStamp));
    const auto rows = ReadProfileList(folder.Path(), "/elsewhere/Demo.dpr");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Caption, "__p_.qv.1");
    EXPECT_EQ(rows[0].ProgramPath, own);
    EXPECT_TRUE(rows[0].OwnProgram);
    ASSERT_TRUE(rows[0].ProgramDate);
    EXPECT_EQ(*rows[0].ProgramDate, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 20)));
    EXPECT_TRUE(rows[0].Created.isValid());
    EXPECT_EQ(rows[1].Caption, "__p_.qv.2");
    EXPECT_FALSE(rows[1].OwnProgram);
    EXPECT_FALSE(rows[1].ProgramDate) << "a stamp below 1 shows none";
}

TEST(ProfileList, DamagedHeaderShowsNoNameAndNoDate) {
    TTempFolder folder;
    std::string bytes = resultFile(folder.File("Demo.exe"), kStamp);
    // Bytes 20 and 23 are the low and high bytes of the little-endian path length, so the 0x7f top
    // byte keeps the length positive and huge.
    bytes[20] = '\xff';  // a name length far beyond the file's size
    bytes[23] = '\x7f';
    WriteBytes(ProfileFileName(folder.Path(), 1), bytes);
    // "short" is smaller than any header, yet like the file above it still gets a row, only with
    // empty fields.
    WriteBytes(ProfileFileName(folder.Path(), 2), "short");
    const auto rows = ReadProfileList(folder.Path(), "Demo.dpr");
    ASSERT_EQ(rows.size(), 2u);
    for (const TProfileListRow& row : rows) {
        EXPECT_EQ(row.ProgramPath, "") << row.Caption;
        EXPECT_FALSE(row.ProgramDate) << row.Caption;
        EXPECT_FALSE(row.OwnProgram) << row.Caption;
    }
}

// The low five bits count two-second units, so kStamp's 10 decodes to 20 seconds. A zero or
// negative stamp, or any field outside the calendar, gives no date; this includes a day the month
// lacks.
TEST(ProfileList, DosDates) {
    EXPECT_FALSE(DosDateTime(0));
    EXPECT_FALSE(DosDateTime(-5));
    EXPECT_FALSE(DosDateTime((44 << 25) | (13 << 21) | (5 << 16))) << "month 13";
    EXPECT_FALSE(DosDateTime((44 << 25) | (2 << 21) | (30 << 16))) << "30 February";
    EXPECT_FALSE(DosDateTime((44 << 25) | (2 << 21) | (3 << 16) | (25 << 11))) << "hour 25";
    EXPECT_TRUE(DosDateTime(kStamp));
}

// The folder is spelled through "sub/../", which resolves to the temp folder only once sub exists.
// After that demo.Exe matches Demo.dpr in any case, while another base name or another folder does
// not.
TEST(ProfileList, ProjectsProgramComparesCanonicalFolders) {
    TTempFolder folder;
    const std::string spelled = folder.Path() + "/sub/../";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("sub"))));
    EXPECT_TRUE(IsProjectsProgram(folder.File("demo.Exe"), spelled, "/x/Demo.dpr"));
    EXPECT_FALSE(IsProjectsProgram(folder.File("demo2.exe"), spelled, "/x/Demo.dpr"));
    EXPECT_FALSE(IsProjectsProgram("/elsewhere/Demo.exe", spelled, "/x/Demo.dpr"));
}

}  // namespace
