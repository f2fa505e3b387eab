#pragma once

#include <cstddef>

// Start-up touches a few megabytes of fresh heap before the first screen (font faces,
// the window's buffer, the screens), and the first touch of every page is a page
// fault: on a virtual machine about 10 us each, a good part of the start. The heap
// grows by that much at once, and a thread has the kernel fill those pages while
// main() goes on (a few milliseconds, where touching page by page took about twenty
// and often lost the race), so the main thread finds them ready. The thread never
// allocates: the allocator's lock is busy enough at start. All threads share one
// allocator arena (so the warmed pages serve them all and no arena keeps its own idle
// heap), and until settle() large blocks come from the heap too instead of fresh
// mappings.
class StartupHeap final
{
public:
    StartupHeap() = delete;

    /// Before any other thread starts. Returns at once; the pages are filled on a
    /// thread of its own. At most a little under 8 MB is warmed (larger blocks would be
    /// mappings of their own).
    static void warm(std::size_t bytes);
    /// Once the first screen is up: large blocks get their own mappings again and
    /// the heap's free top goes back to the system as usual.
    static void settle();
    /// Whether the warming thread has had all its pages filled (tests).
    [[nodiscard]] static bool isWarm();
};
