#include "platform/kit/StartupHeap.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>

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

TEST(StartupHeap, LargeBlocksComeFromTheWarmedHeapUntilSettled)
{
    StartupHeap::warm(std::size_t(2) << 20);
    QDeadlineTimer deadline(5000);
    while (!StartupHeap::isWarm() && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(StartupHeap::isWarm()) << "the warming thread finishes";
    EXPECT_FALSE(largeBlockIsMapped());

    StartupHeap::settle();
    malloc_trim(0); // as the idle app does: the heap's free top goes back
    EXPECT_TRUE(largeBlockIsMapped()) << "after start-up a large block has its own mapping";
}

} // namespace
