/*
 * Runs JsonObjectFile saves on one worker thread that save() starts lazily and the destructor
 * stops. One mutex guards a single queued slot, the writing flag and the failure state. save()
 * overwrites the slot and wakes the worker, which takes the object, writes it with the lock
 * released, records the result and wakes flush() waiters once nothing is left. A failure is
 * reported once per pending flag, either by a call posted to m_context or by flush().
 */
#include "platform/store/JsonFileSaver.h"

JsonFileSaver::JsonFileSaver(JsonObjectFile file, std::function<void()> failed)
    : m_file(std::move(file))
    , m_failed(std::move(failed))
{ }

JsonFileSaver::~JsonFileSaver()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // The thread writes what is still queued before it ends.
    if (m_thread.joinable())
        m_thread.join();
}

void JsonFileSaver::save(QJsonObject object)
{
    {
        std::lock_guard lock(m_mutex);
        m_queued = std::move(object);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

bool JsonFileSaver::flush()
{
    bool ok = true;
    {
        std::unique_lock lock(m_mutex);
        // Both conditions are needed: an empty slot alone would let flush() return while the
        // worker still writes the object it took.
        m_idle.wait(lock, [this] { return !m_queued && !m_writing; });
        ok = m_lastSaveOk;
    }
    tellFailure();
    return ok;
}

void JsonFileSaver::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_queued || m_stopping; });
        // Stopping ends the thread only when nothing is queued, so an object saved just before
        // destruction is still written.
        if (!m_queued)
            return;
        const QJsonObject object = std::move(*m_queued);
        m_queued.reset();
        m_writing = true;
        lock.unlock();
        const bool ok = m_file.save(object);
        lock.lock();
        m_writing = false;
        m_lastSaveOk = ok;
        if (!ok && !m_failurePending) {
            m_failurePending = true;
            // m_failurePending keeps repeated failures to one posted call; tellFailure clears it,
            // so the posted call and flush() report it once between them.
            QMetaObject::invokeMethod(&m_context, [this] { tellFailure(); }, Qt::QueuedConnection);
        }
        if (!m_queued)
            m_idle.notify_all();
    }
}

void JsonFileSaver::tellFailure()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_failurePending)
            return;
        m_failurePending = false;
    }
    if (m_failed)
        m_failed();
}
