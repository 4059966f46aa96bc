#include "engine/LargePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
constexpr std::size_t kLargePage = 2 * 1024 * 1024;

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// Gives `advice` for the whole large pages inside [data, data + bytes).
void AdviseWholeLargePages(const void* data, std::size_t bytes, int advice) {
    if (bytes < 2 * kLargePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (begin + bytes) & ~(kLargePage - 1);
    if (first < end) ::madvise(reinterpret_cast<void*>(first), end - first, advice);
}
#endif
}  // namespace

void PreferLargePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    AdviseWholeLargePages(data, bytes, MADV_HUGEPAGE);
#endif
}

std::size_t ReleaseLargePages([[maybe_unused]] const void* data,
                              [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (begin + bytes) & ~(kLargePage - 1);
    if (first >= end) return 0;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    return end - begin;
#else
    return 0;
#endif
}

#if defined(__GLIBC__)
void ReturnFreeHeapMemory() {
    // Counting the free memory walks the free lists, which stay short in a
    // heap that holds little.
    constexpr std::size_t kWorthReturning = 4 * 1024 * 1024;
    if (::mallinfo2().fordblks >= kWorthReturning) ::malloc_trim(0);
}
#else
void ReturnFreeHeapMemory() {}
#endif

#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(__GLIBC__)

namespace {
// The C library's own step of the heap's growth and its own least size of a
// request that it serves from a mapping of its own.
constexpr int kUsualGrowthStep = 128 * 1024;
constexpr int kUsualMappedRequest = 128 * 1024;
// While the heap is in large pages, the large buffers come from it too. On
// the object's end the C library keeps its usual least size fixed, where it
// would otherwise have raised it as large buffers came and went.
constexpr int kLargestHeapRequest = 32 * 1024 * 1024;
// Small enough that the C library takes it from the heap, never from a
// mapping of its own.
constexpr std::size_t kProbeBytes = 16 * 1024;
// A heap with this much free memory in its lists is left as it is.
constexpr int kMostProbes = 128;
// The C library takes a growth step as an int.
constexpr std::size_t kLargestStep = std::size_t{1} << 30;
}  // namespace

THeapInLargePages::THeapInLargePages(std::size_t expectedBytes) {
    // Other threads take their memory from heaps of their own, not from the
    // one that grows at the program's break.
    if (expectedBytes < 2 * kLargePage || ::gettid() != ::getpid()) return;
    const std::size_t step =
        std::min((expectedBytes + kLargePage - 1) & ~(kLargePage - 1), kLargestStep);
    if (::mallopt(M_TOP_PAD, static_cast<int>(step)) == 0) return;
    ::mallopt(M_MMAP_THRESHOLD, kLargestHeapRequest);
    Growing = true;
    // The heap grows when a request finds no free memory left in it.
    char* const before = static_cast<char*>(::sbrk(0));
    void* probes[kMostProbes];
    int taken = 0;
    while (taken < kMostProbes && ::sbrk(0) == before)
        probes[taken++] = std::malloc(kProbeBytes);
    for (int i = 0; i < taken; ++i)
        std::free(probes[i]);
    char* const after = static_cast<char*>(::sbrk(0));
    if (after <= before) return;
    Grown = before;
    GrownBytes = static_cast<std::size_t>(after - before);
    PreferLargePages(Grown, GrownBytes);
}

THeapInLargePages::~THeapInLargePages() {
    if (!Growing) return;
    // What the heap keeps after the parse goes back to small pages: the
    // system would otherwise fill its sparse parts into whole large pages
    // over time.
    if (Grown) AdviseWholeLargePages(Grown, GrownBytes, MADV_NOHUGEPAGE);
    ::mallopt(M_TOP_PAD, kUsualGrowthStep);
    ::mallopt(M_MMAP_THRESHOLD, kUsualMappedRequest);
}

#else

THeapInLargePages::THeapInLargePages(std::size_t) {}
THeapInLargePages::~THeapInLargePages() {}

#endif
