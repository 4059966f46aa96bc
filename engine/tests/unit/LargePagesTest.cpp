// The large-page hint over a large buffer: where the system offers large pages
// on request, the buffer's memory comes in them once it is written.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "LargePages.h"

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

}  // namespace
