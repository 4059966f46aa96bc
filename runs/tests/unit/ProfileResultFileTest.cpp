/*
 * Round-trips profile result files through the test writer ProfileFileBytes and
 * ReadProfileResultFile, and also damages a valid file in one place per case. The reader must tell
 * three outcomes apart: Read, with data equal to what was written; Damaged, with the result reset
 * to a default TProfileResult; and CannotOpen for a missing file. The damage table depends on the
 * file's tag and value pairs sitting at fixed offsets, which the offset constants spell out.
 */
#include <functional>

#include <gtest/gtest.h>

#include "runs/ProfileResultFile.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

// Two threads with three branch records each, matching MaxHit 3; one record holds -1, which must
// read back unchanged.
TProfileResult Sample() {
    TProfileResult result;
    result.MaxHit = 3;
    result.ProgramPath = "/opt/demo/Demo.exe";
    result.ProgramDate = 0x5A216C20;
    result.Threads = {
        {4100, 0, 2, 55, {{5, 40, 0, 0}, {1, 3, 1, -1}, {0, 0, 0, 0}}},
        {4107, 12, 0, 30, {{0, 0, 0, 0}, {7, 2, 2, 1}, {9, 11, 0, 0}}},
    };
    return result;
}

// Offsets of the header's end and of the first thread block's tags.
constexpr std::size_t kHeaderEnd = 28 + 18;
// kHeaderEnd is 28 fixed header bytes plus Sample's 18-byte path, 46. The thread header holds four
// 8-byte tag and value pairs (32 bytes) and each branch record is 16 bytes, so the first thread's
// break tag sits at 46 + 32 + 48 = 126.
constexpr std::size_t kBreakOfFirstThread = kHeaderEnd + 32 + 16 * 3;

// Stores value as four little-endian bytes at offset, overwriting in place; offset + 4 must stay
// within the string.
void PutInt(std::string& bytes, std::size_t offset, std::int32_t value) {
    for (int index = 0; index < 4; ++index)
        bytes[offset + index] =
            static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * index)));
}

// One way to spoil a valid file; the name is shown through SCOPED_TRACE when a case fails.
struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
};

std::function<void(std::string&)> CutTo(std::size_t size) {
    return [size](std::string& bytes) { bytes.resize(size); };
}

std::function<void(std::string&)> Overwrite(std::size_t offset, std::int32_t value) {
    return [offset, value](std::string& bytes) { PutInt(bytes, offset, value); };
}

// Cuts at each stage, one byte short or one over, each tag zeroed or swapped for another tag, and
// counts and lengths that disagree with the bytes. Offset 4 holds the thread count, 12 the max hit
// and 20 the path length.
const DamageCase kDamageCases[] = {
    {"empty", CutTo(0)},
    {"inside the header", CutTo(10)},
    {"inside the path", CutTo(30)},
    {"inside the first thread", CutTo(kHeaderEnd + 20)},
    {"last byte missing", [](std::string& bytes) { bytes.pop_back(); }},
    {"one byte too many", [](std::string& bytes) { bytes += '\0'; }},
    {"thread tag", Overwrite(0, 0)},
    {"max-hit tag", Overwrite(8, WK_THREADS)},
    {"program tag", Overwrite(16, 1)},
    {"thread id tag", Overwrite(kHeaderEnd, WK_START)},
    {"start tag", Overwrite(kHeaderEnd + 8, 0)},
    {"branch tag", Overwrite(kHeaderEnd + 16, 0)},
    {"end tag", Overwrite(kHeaderEnd + 24, 0)},
    {"break tag", Overwrite(kBreakOfFirstThread, 0)},
    {"more threads than written", Overwrite(4, 3)},
    {"negative thread count", Overwrite(4, -2)},
    {"max-hit larger than written", Overwrite(12, 4)},
    {"path longer than the file", Overwrite(20, 100000)},
    {"negative path length", Overwrite(20, -1)},
};

}  // namespace

// Reading what the writer produced must give back every field, as compared by TProfileResult's
// equality.
TEST(ProfileResultFile, ReadsWhatTheRuntimeWrites) {
    TTempFolder folder;
    WriteBytes(folder.File("__p_.qv.1"), ProfileFileBytes(Sample()));
    TProfileResult result;
    ASSERT_EQ(ReadProfileResultFile(folder.File("__p_.qv.1"), result), TProfileReadStatus::Read);
    EXPECT_EQ(result, Sample());
}

// A project without branches has MaxHit -1 and no threads, and that still reads as a valid file.
TEST(ProfileResultFile, EmptyProjectHasNoBranches) {
    TProfileResult empty;
    empty.MaxHit = -1;
    empty.ProgramPath = "/p/x.exe";
    TTempFolder folder;
    WriteBytes(folder.File("r"), ProfileFileBytes(empty));
    TProfileResult result;
    ASSERT_EQ(ReadProfileResultFile(folder.File("r"), result), TProfileReadStatus::Read);
    EXPECT_EQ(result, empty);
}

// Each result starts filled from Sample, so a reader that sets fields before it finds the damage
// fails the final comparison with a default result.
TEST(ProfileResultFile, DamagedFilesAreNeverTrusted) {
    const std::string valid = ProfileFileBytes(Sample());
    TTempFolder folder;
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        std::string bytes = valid;
        c.damage(bytes);
        WriteBytes(folder.File("r"), bytes);
        TProfileResult result = Sample();
        EXPECT_EQ(ReadProfileResultFile(folder.File("r"), result), TProfileReadStatus::Damaged);
        EXPECT_EQ(result, TProfileResult{});
    }
}

// A file that does not exist is CannotOpen, not Damaged.
TEST(ProfileResultFile, MissingFileCannotBeOpened) {
    TTempFolder folder;
    TProfileResult result;
    EXPECT_EQ(ReadProfileResultFile(folder.File("__p_.qv.1"), result),
              TProfileReadStatus::CannotOpen);
}
