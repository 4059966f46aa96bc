// The large-page hint over a large buffer: where the system offers large pages
// on request, the buffer's memory comes in them once it is written.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/LargePages.h"

namespace {

// The system's setting for large pages ("always", "madvise" or "never"); empty
// where it has none.
std::string LargePageSetting() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(file, line);
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']');
    if (open == std::string::npos || close == std::string::npos) return {};
    return line.substr(open + 1, close - open - 1);
}

// The process's anonymous memory held in large pages, in kB, as the kernel
// counts it.
long AnonymousLargePagesKb() {
    std::ifstream file("/proc/self/smaps_rollup");
    for (std::string word; file >> word;)
        if (word == "AnonHugePages:") {
            long kb = 0;
            file >> kb;
            return kb;
        }
    return -1;
}

// Whether the kernel holds any part of the program's heap hinted for large
// pages (the flag "hg" among the mapping's flags).
bool HeapHintedForLargePages() {
    std::ifstream file("/proc/self/smaps");
    bool inHeap = false;
    for (std::string line; std::getline(file, line);) {
        if (line.find('-') < line.find(' ') && line.find(' ') != std::string::npos)
            inHeap = line.ends_with("[heap]");
        else if (inHeap && line.starts_with("VmFlags:") && line.find(" hg") != std::string::npos)
            return true;
    }
    return false;
}

TEST(LargePages, AHintedBufferIsHeldInLargePagesOnceWritten) {
    const std::string setting = LargePageSetting();
    if (setting != "madvise" && setting != "always")
        GTEST_SKIP() << "the system offers no large pages on request: '" << setting << "'";
    const long before = AnonymousLargePagesKb();
    ASSERT_GE(before, 0);
    std::string buffer;
    buffer.reserve(16 * 1024 * 1024);
    PreferLargePages(buffer.data(), buffer.capacity());
    buffer.assign(buffer.capacity(), 'x');
    // At least one whole large page inside the buffer, beyond what the
    // process held before (a busy system may not find free large pages for
    // all of it).
    EXPECT_GE(AnonymousLargePagesKb() - before, 2048) << setting;
    EXPECT_EQ(buffer.find_first_not_of('x'), std::string::npos);
}

TEST(LargePages, ManySmallRecordsOfALargeParseAreHeldInLargePages) {
    if (LargePageSetting() != "madvise")
        GTEST_SKIP() << "large pages only on request tell a hinted heap apart";
    const long before = AnonymousLargePagesKb();
    ASSERT_GE(before, 0);
    constexpr std::size_t kRecords = 100'000;
    std::vector<std::unique_ptr<std::array<char, 200>>> records;
    long during = 0;
    {
        const THeapInLargePages heap(64 * 1024 * 1024);
        records.reserve(kRecords);
        for (std::size_t i = 0; i < kRecords; ++i) {
            records.push_back(std::make_unique<std::array<char, 200>>());
            records.back()->fill(static_cast<char>(i));
        }
        during = AnonymousLargePagesKb();
        EXPECT_TRUE(HeapHintedForLargePages());
    }
    // About 20 MB of small records: several whole large pages among them.
    EXPECT_GE(during - before, 4 * 2048);
    // Afterwards what the heap keeps is in small pages again.
    EXPECT_FALSE(HeapHintedForLargePages());
    for (std::size_t i = 0; i < kRecords; i += 997)
        EXPECT_EQ((*records[i])[199], static_cast<char>(i));
}

}  // namespace
