#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the test program if the scope it guards has not ended within `limit`: a loop
// that no longer moves on fails the run at once, with the stuck thread's stack (the
// test main's SIGABRT handler prints it), instead of hanging until CTest's time-out.
class StallGuard final
{
public:
    explicit StallGuard(
        const char* what, std::chrono::milliseconds limit = std::chrono::seconds(20));
    ~StallGuard();

    StallGuard(const StallGuard&) = delete;
    StallGuard& operator=(const StallGuard&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_left;
    bool m_done = false;
    std::thread m_watch;
};
