#include "tools/demoserver/DemoPictureWork.h"

#include "tools/demoserver/DemoImages.h"

#include <QMutex>
#include <QRunnable>
#include <QWaitCondition>
#include <algorithm>

namespace {

// How much the rate measured so far weighs against each newly worked job's.
constexpr double kKept = 0.8;

} // namespace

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
    m_clock.start();
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &DemoPictureWork::pastDeadlines);
}

DemoPictureWork::~DemoPictureWork()
{
    m_deadline.stop();
    m_pool.clear();
    {
        const QMutexLocker lock(&m_shared->mutex);
        m_shared->stopping = true;
        m_shared->changed.wakeAll();
    }
    m_pool.waitForDone();
    // Results posted meanwhile go with this object, undelivered.
}

qint64 DemoPictureWork::estimatedMs(qint64 cost) const
{
    // Everything taken before it is ahead, spread over the workers (a job at work counts
    // whole: held, or slower than the rate says, it may not have got far).
    qint64 ahead = 0;
    for (const auto& [id, job] : m_jobs)
        ahead += job.cost;
    return qint64((double(ahead) / kWorkers + double(cost)) / bytesPerMs());
}

quint64 DemoPictureWork::work(QList<Picture> pictures, qint64 held, Done done)
{
    qint64 cost = 0;
    for (const Picture& picture : pictures)
        cost += picture.cost;
    // A quarter of the time is left over for a rate that was too hopeful. An empty line
    // takes any picture, so that a rate measured on a busier machine is measured again.
    const bool inTime = m_jobs.empty() || estimatedMs(cost) <= qint64(m_answerWithinMs) * 3 / 4;
    if (!inTime || !m_budget.take(held))
        return 0;
    const quint64 id = ++m_lastId;
    m_jobs.emplace(id,
        Job { std::move(pictures), cost, held, std::move(done),
            m_clock.elapsed() + m_answerWithinMs });
    m_waiting.push_back(id);
    startWaiting();
    armDeadline();
    return id;
}

void DemoPictureWork::startWaiting()
{
    while (m_atWork < kWorkers && !m_waiting.empty()) {
        const quint64 id = m_waiting.front();
        m_waiting.pop_front();
        Job& job = m_jobs.at(id);
        job.atWork = true;
        ++m_atWork;
        QList<QByteArray> bytes;
        for (const Picture& picture : std::as_const(job.pictures))
            bytes.append(picture.bytes);
        m_pool.start(QRunnable::create([this, id, shared = m_shared, bytes = std::move(bytes)] {
            {
                QMutexLocker lock(&shared->mutex);
                while (shared->held && !shared->stopping)
                    shared->changed.wait(&shared->mutex);
                if (shared->stopping)
                    return;
            }
            QElapsedTimer took;
            took.start();
            QList<QByteArray> jpegs;
            for (const QByteArray& picture : bytes) {
                QByteArray jpeg = DemoImages::workUpload(picture);
                if (jpeg.isEmpty()) {
                    jpegs.clear();
                    break;
                }
                jpegs.append(std::move(jpeg));
            }
            const double ms = double(took.nsecsElapsed()) / 1e6;
            // This object outlives every worker (its destructor waits for them), and what
            // is posted to it goes unrun once it is gone.
            QMetaObject::invokeMethod(
                this, [this, id, jpegs, ms] { finished(id, jpegs, ms); }, Qt::QueuedConnection);
        }));
    }
}

void DemoPictureWork::finished(quint64 id, const QList<QByteArray>& jpegs, double ms)
{
    const auto found = m_jobs.find(id);
    if (found == m_jobs.end())
        return;
    Job job = std::move(found->second);
    m_jobs.erase(found);
    --m_atWork;
    m_budget.give(job.held);
    // Weighed by bytes: the rate is what large pictures take, which are most of the time.
    // One that failed to decode stopped early: its cost was never worked.
    if (!jpegs.isEmpty()) {
        m_workedBytes = m_workedBytes * kKept + double(job.cost);
        m_workedMs = m_workedMs * kKept + std::max(ms, 0.01);
    }
    startWaiting();
    armDeadline();
    if (!job.givenUp)
        job.done(jpegs.isEmpty() ? Outcome::Undecodable : Outcome::Worked, jpegs);
}

void DemoPictureWork::drop(quint64 id)
{
    const auto found = m_jobs.find(id);
    if (found == m_jobs.end())
        return;
    if (found->second.atWork) {
        found->second.givenUp = true;
        found->second.done = nullptr;
    } else {
        m_budget.give(found->second.held);
        m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), id));
        m_jobs.erase(found);
    }
    armDeadline();
}

void DemoPictureWork::pastDeadlines()
{
    const qint64 now = m_clock.elapsed();
    QList<Done> late;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        Job& job = it->second;
        if (job.givenUp || job.deadline > now) {
            ++it;
            continue;
        }
        late.append(std::exchange(job.done, nullptr));
        if (job.atWork) {
            // Its worker goes on; what comes of it is dropped.
            job.givenUp = true;
            ++it;
        } else {
            m_budget.give(job.held);
            m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), it->first));
            it = m_jobs.erase(it);
        }
    }
    armDeadline();
    for (const Done& done : std::as_const(late))
        done(Outcome::Late, {});
}

void DemoPictureWork::armDeadline()
{
    qint64 earliest = -1;
    for (const auto& [id, job] : m_jobs) {
        if (!job.givenUp && (earliest < 0 || job.deadline < earliest))
            earliest = job.deadline;
    }
    if (earliest < 0) {
        m_deadline.stop();
        return;
    }
    m_deadline.start(int(std::max<qint64>(0, earliest - m_clock.elapsed())));
}

void DemoPictureWork::hold(bool held)
{
    const QMutexLocker lock(&m_shared->mutex);
    m_shared->held = held;
    m_shared->changed.wakeAll();
}

void DemoPictureWork::setBytesPerMs(double rate)
{
    m_workedBytes = rate * m_workedMs;
}
