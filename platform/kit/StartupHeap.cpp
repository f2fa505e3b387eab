#include "platform/kit/StartupHeap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kBlock = std::size_t(1) << 20;
constexpr std::size_t kPage = 4096;
// glibc's own defaults, which settle() puts back.
constexpr int kDefaultThreshold = 128 * 1024;
// While warm: blocks up to this size come from the (warmed) heap.
constexpr int kStartupMmapThreshold = 8 << 20;
constexpr int kStartupTrimThreshold = 64 << 20;

std::atomic<bool> g_warm { false };

#if defined(__GLIBC__)
// Faults the block's pages in. One call asks the kernel to fill them all (ten times
// faster than a fault per page on a virtual machine); kernels without it get a touch
// per page.
void populate(char* block, std::size_t size)
{
    auto* pages = static_cast<volatile char*>(block);
#if defined(MADV_POPULATE_WRITE)
    const auto first = (reinterpret_cast<std::uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kPage - 1);
    if (end > first
        && madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0) {
        // The pages the block shares with its neighbours lie outside the range.
        pages[0] = 0;
        pages[size - 1] = 0;
        return;
    }
#endif
    for (std::size_t at = 0; at < size; at += kPage)
        pages[at] = 0;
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
    std::thread([bytes] {
        std::vector<char*> blocks;
        for (std::size_t done = 0; done < bytes; done += kBlock) {
            auto* block = static_cast<char*>(std::malloc(kBlock));
            if (!block)
                break;
            populate(block, kBlock);
            blocks.push_back(block);
        }
        // Freed, the pages stay in the heap (the trim threshold is up) for the
        // main thread's next allocations.
        for (char* block : blocks)
            std::free(block);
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
