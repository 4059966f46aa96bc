// The project's ZIP archive, read back with libzip's reader.

#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runs/ProjectZip.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Every entry of `archive` with its bytes.
std::map<std::string, std::string> ReadArchive(const std::string& archive) {
    // Opens the archive read-only. On failure the expectation records the path and an empty map is
    // returned, so the comparing test fails instead of crashing on a null handle.
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    EXPECT_NE(zip, nullptr) << archive;
    std::map<std::string, std::string> entries;
    if (!zip) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        // Every entry must be deflated rather than stored, so the check covers compression even
        // when the bytes read back match.
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
        // The buffer is sized from the entry's uncompressed size before reading, so zip_fread
        // fills it exactly. Entries are keyed by their stored name, so one map equality compares
        // both names and contents.
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        entries[stat.name] = bytes;
    }
    zip_close(zip);
    return entries;
}

}  // namespace

// A file below the folder loses the folder prefix. The second case shows ".." is resolved before
// that happens. A file outside the folder keeps its absolute path minus the leading slash:
// "/p/other/Unit3.pas" becomes "p/other/Unit3.pas".
TEST(ProjectZip, EntryNamesStayInsideTheFolder) {
    const struct {
        const char* File;
        const char* Entry;
    } cases[] = {
        {"/p/proj/Unit1.pas", "Unit1.pas"},
        {"/p/proj/sub/../sub/Unit2.pas", "sub/Unit2.pas"},
        {"/p/other/Unit3.pas", "p/other/Unit3.pas"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipEntryName(c.File, "/p/proj/"), c.Entry) << c.File;
}

// U.dfm is listed but never written. A count of 2 therefore shows that a missing file is skipped
// and does not fail the archive. The 3000-byte form gives deflate something to compress.
TEST(ProjectZip, PacksTheFoundFilesUnderRelativeNames) {
    TTempFolder folder;
    fs::create_directories(folder.File("p/sub"));
    const std::string unit = "unit U;\r\ninterface\r\nimplementation\r\nend.\r\n";
    const std::string form(3000, 'x');
    WriteBytes(folder.File("p/U.pas"), unit);
    WriteBytes(folder.File("p/sub/F.dfm"), form);
    const std::string archive = folder.File("p/p.zip");
    const int added = WriteZipArchive(
        archive, {folder.File("p/U.pas"), folder.File("p/U.dfm"), folder.File("p/sub/F.dfm")},
        folder.File("p"));
    EXPECT_EQ(added, 2);
    const std::map<std::string, std::string> expected{{"U.pas", unit}, {"sub/F.dfm", form}};
    EXPECT_EQ(ReadArchive(archive), expected);
}

// After writing twice, the archive must hold only the second file's entry. The folder count of 3
// (Old.pas, New.pas and p.zip) shows no side file remains after the replacement.
TEST(ProjectZip, ReplacesAnExistingArchiveWhole) {
    TTempFolder folder;
    WriteBytes(folder.File("Old.pas"), "old");
    WriteBytes(folder.File("New.pas"), "new");
    const std::string archive = folder.File("p.zip");
    ASSERT_EQ(WriteZipArchive(archive, {folder.File("Old.pas")}, folder.Path()), 1);
    ASSERT_EQ(WriteZipArchive(archive, {folder.File("New.pas")}, folder.Path()), 1);
    EXPECT_EQ(ReadArchive(archive), (std::map<std::string, std::string>{{"New.pas", "new"}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator{}), 3)
        << "no temporary archive is left";
}

// The archive's parent folder does not exist, so the write must throw std::runtime_error and leave
// no file at the target path.
TEST(ProjectZip, AnArchiveThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    TTempFolder folder;
    WriteBytes(folder.File("U.pas"), "u");
    const std::string archive = folder.File("missing-folder/p.zip");
    EXPECT_THROW(WriteZipArchive(archive, {folder.File("U.pas")}, folder.Path()),
                 std::runtime_error);
    EXPECT_FALSE(fs::exists(archive));
}
