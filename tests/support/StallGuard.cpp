/*
 * Each guard starts a watcher thread that waits on m_left for at most the limit. The destructor
 * sets m_done and wakes it; if that does not happen in time, the watcher reports the stall and
 * sends SIGABRT to the guarded thread.
 */
#include "StallGuard.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>

StallGuard::StallGuard(const char* what, std::chrono::milliseconds limit)
{
    // Taken here, on the guarded thread, because inside the lambda it would name the watcher
    // thread.
    const pthread_t guarded = pthread_self();
    m_watch = std::thread([this, what, limit, guarded] {
        std::unique_lock lock(m_mutex);
        if (m_left.wait_for(lock, limit, [this] { return m_done; }))
            return;
        std::fprintf(stderr, "\n*** %s did not finish within %lld ms\n", what,
            static_cast<long long>(limit.count()));
        std::fflush(stderr);
        pthread_kill(guarded, SIGABRT);
    });
}

StallGuard::~StallGuard()
{
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_left.notify_one();
    m_watch.join();
}
