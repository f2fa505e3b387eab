#include "tools/demoserver/DemoPictureWork.h"

#include "tools/demoserver/DemoImages.h"

#include <QMutex>
#include <QRunnable>
#include <QWaitCondition>

// What the workers share with this object: the test hold and the stop.
struct DemoPictureWork::Shared
{
    QMutex mutex;
    QWaitCondition changed;
    bool held = false;
    bool stopping = false;
};

DemoPictureWork::DemoPictureWork(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_pool.setMaxThreadCount(kWorkers);
}

DemoPictureWork::~DemoPictureWork()
{
    m_pool.clear();
    {
        const QMutexLocker lock(&m_shared->mutex);
        m_shared->stopping = true;
        m_shared->changed.wakeAll();
    }
    m_pool.waitForDone();
    // Results posted meanwhile go with this object, undelivered.
}

bool DemoPictureWork::work(
    QByteArray bytes, qint64 held, std::function<void(const QByteArray& jpeg)> done)
{
    if (!m_budget.take(held))
        return false;
    const quint64 id = ++m_lastId;
    m_started.emplace(id, Started { held, std::move(done) });
    m_pool.start(QRunnable::create([this, id, shared = m_shared, bytes = std::move(bytes)] {
        {
            QMutexLocker lock(&shared->mutex);
            while (shared->held && !shared->stopping)
                shared->changed.wait(&shared->mutex);
            if (shared->stopping)
                return;
        }
        const QByteArray jpeg = DemoImages::workUpload(bytes);
        // This object outlives every worker (its destructor waits for them), and what is
        // posted to it goes unrun once it is gone.
        QMetaObject::invokeMethod(
            this, [this, id, jpeg] { finished(id, jpeg); }, Qt::QueuedConnection);
    }));
    return true;
}

void DemoPictureWork::finished(quint64 id, const QByteArray& jpeg)
{
    const auto found = m_started.find(id);
    if (found == m_started.end())
        return;
    Started started = std::move(found->second);
    m_started.erase(found);
    m_budget.give(started.held);
    started.done(jpeg);
}

void DemoPictureWork::hold(bool held)
{
    const QMutexLocker lock(&m_shared->mutex);
    m_shared->held = held;
    m_shared->changed.wakeAll();
}
