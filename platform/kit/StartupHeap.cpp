#include "platform/kit/StartupHeap.h"

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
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
            auto* block = static_cast<volatile char*>(std::malloc(kBlock));
            if (!block)
                break;
            for (std::size_t at = 0; at < kBlock; at += kPage)
                block[at] = 0;
            blocks.push_back(const_cast<char*>(block));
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
