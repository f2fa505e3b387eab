#include "platform/kit/StartupHeap.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// How many blocks the allocator serves from mappings of their own.
int mappedBlocks()
{
    return int(mallinfo2().hblks);
}

// Larger than anything the warmed heap holds free, so the heap's top or a mapping of
// its own has to serve it.
bool largeBlockIsMapped()
{
    const int before = mappedBlocks();
    // Volatile: the compiler may not drop an allocation it sees unused.
    void* volatile block = std::malloc(std::size_t(4) << 20);
    const bool mapped = mappedBlocks() > before;
    std::free(block);
    return mapped;
}

// Whether every whole page of the block is in memory already.
bool isResident(const void* block, std::size_t size)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(page - 1);
    std::vector<unsigned char> pages((end - first) / page);
    if (mincore(reinterpret_cast<void*>(first), end - first, pages.data()) != 0)
        return false;
    for (unsigned char resident : pages) {
        if (!(resident & 1))
            return false;
    }
    return true;
}

// Whether the kernel fills pages on request (Linux 5.14 on); older kernels leave the
// warmed heap to its first touch.
bool kernelPopulates()
{
#if defined(MADV_POPULATE_WRITE)
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool ok = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    munmap(probe, page);
    return ok;
#else
    return false;
#endif
}

TEST(StartupHeap, LargeBlocksComeFromTheWarmedHeapUntilSettled)
{
    StartupHeap::warm(std::size_t(2) << 20);
    QDeadlineTimer deadline(5000);
    while (!StartupHeap::isWarm() && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(StartupHeap::isWarm()) << "the warming thread finishes";
    EXPECT_FALSE(largeBlockIsMapped());
    {
        constexpr std::size_t kSize = std::size_t(1) << 20;
        void* volatile block = std::malloc(kSize);
        if (kernelPopulates()) {
            EXPECT_TRUE(isResident(block, kSize)) << "the warmed pages are in memory before use";
        }
        std::free(block);
    }

    StartupHeap::settle();
    malloc_trim(0); // as the idle app does: the heap's free top goes back
    EXPECT_TRUE(largeBlockIsMapped()) << "after start-up a large block has its own mapping";
}

} // namespace
