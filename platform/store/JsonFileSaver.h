#pragma once

#include "platform/store/JsonObjectFile.h"

#include <QJsonObject>
#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Saves one JsonObjectFile on a thread of its own, so the thread that changes the
// object never waits for the disk: every save ends with a sync, which takes
// milliseconds on slow storage, and starting the app saves several times.
//
// Saves are coalesced: while one is being written, later objects replace each other
// and only the last is written next. flush() and the destructor wait for whatever is
// queued. A failed save is told to `failed` on the creating thread's event loop, or
// by flush() at once, whichever comes first.
class JsonFileSaver final
{
public:
    JsonFileSaver(JsonObjectFile file, std::function<void()> failed);
    ~JsonFileSaver();
    JsonFileSaver(const JsonFileSaver&) = delete;
    JsonFileSaver& operator=(const JsonFileSaver&) = delete;

    void save(QJsonObject object);
    /// Waits until every queued object is written; false when the last save failed.
    bool flush();

private:
    void run();
    void tellFailure();

    const JsonObjectFile m_file; // used on the saving thread only
    const std::function<void()> m_failed;
    // Owned by the creating thread; the told failures are queued to it.
    QObject m_context;

    std::mutex m_mutex;
    std::condition_variable m_wake; // a queued object or the end
    std::condition_variable m_idle; // nothing queued, nothing being written
    std::optional<QJsonObject> m_queued;
    bool m_writing = false;
    bool m_stopping = false;
    bool m_lastSaveOk = true;
    bool m_failurePending = false;
    std::thread m_thread; // started by the first save
};
