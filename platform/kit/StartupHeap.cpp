#include "platform/kit/StartupHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kPage = 4096;
// glibc's own defaults, which settle() puts back.
constexpr int kDefaultThreshold = 128 * 1024;
// While warm: blocks up to this size come from the (warmed) heap.
constexpr int kStartupMmapThreshold = 8 << 20;
constexpr int kStartupTrimThreshold = 64 << 20;

std::atomic<bool> g_warm { false };

#if defined(__GLIBC__)
// Has the kernel fault the whole pages of [begin, begin + size) in, in one call (ten
// times faster than a fault per page on a virtual machine). Kernels without it leave
// the pages to the first touch: touching them here would write into memory the main
// thread may be using already.
void populate(std::uintptr_t begin, std::size_t size)
{
#if defined(MADV_POPULATE_WRITE)
    const auto first = (begin + kPage - 1) & ~(kPage - 1);
    const auto end = (begin + size) & ~(kPage - 1);
    if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)size;
#endif
}
#endif

} // namespace

void StartupHeap::warm(std::size_t bytes)
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kStartupMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kStartupTrimThreshold);
    g_warm = false;
    // The heap grows by the block here and keeps it as its free top (the trim
    // threshold is up); the thread only has the kernel fill those pages. It never
    // allocates, so it takes no turn at the allocator's lock, which the main thread
    // and the start's other threads already queue for.
    // A block past the mapping threshold would be a mapping of its own, handed back by
    // free() at once: the thread would then fill whatever comes to lie there next.
    bytes = std::min(bytes, std::size_t(kStartupMmapThreshold) - kPage);
    void* block = std::malloc(bytes);
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    std::thread([begin, bytes] {
        if (begin != 0)
            populate(begin, bytes);
        g_warm = true;
    }).detach();
#else
    (void)bytes;
    g_warm = true;
#endif
}

void StartupHeap::settle()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
    mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
#endif
}

bool StartupHeap::isWarm()
{
    return g_warm;
}
