#pragma once

#include "tools/demoserver/DemoBodyBudget.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>

// The demo server's one place with threads: uploaded pictures are decoded, scaled and
// encoded here (DemoImages::workUpload), a few at once, so that the thread answering
// requests goes on answering meanwhile. The others wait in line, in order, holding only
// their compressed bytes and requests, up to a budget.
//
// Every upload's answer waits for its pictures, and its client waits only so long (the
// app gives up after 30 s of nothing, and so does the guard): the line takes only what
// its workers can finish within answerWithinMs(), estimated from the pixels in line and
// the rate pictures were worked to the end at lately (an empty line takes any). What
// would not fit, or not fit the budget, is refused at once, so its client is told to
// come back. A picture taken that is not done by then all the same is given up (Late):
// its answer still goes out in time, and it is never stored. Results come back on this
// object's thread; the workers touch nothing but their own bytes. On destruction waiting
// pictures are dropped (their callbacks never run) and those at work are waited for.
class DemoPictureWork final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWorkers = 2;
    static constexpr qint64 kMostWaitingBytes = 64 * 1024 * 1024;
    /// Below the app's own 30 s request limit and the guard's 30 s of nothing moving.
    static constexpr int kAnswerWithinMs = 20'000;
    /// Pixel bytes a worker turns in a millisecond, taken before any picture is worked: a
    /// busy machine's rate for large pictures (smaller ones go faster), so that a first
    /// wave is not taken beyond what can be worked in time.
    static constexpr double kFirstBytesPerMs = 16'000;

    /// One picture to work: its checked bytes and what working it takes (the pixel bytes
    /// its decoder fills, DemoImages::Upload).
    struct Picture
    {
        QByteArray bytes;
        qint64 cost = 0;
    };
    enum class Outcome {
        Worked, ///< the JPEGs to store, one for each picture
        Undecodable, ///< a picture did not decode after all
        Late, ///< not worked within answerWithinMs()
    };
    using Done = std::function<void(Outcome outcome, const QList<QByteArray>& jpegs)>;

    explicit DemoPictureWork(QObject* parent = nullptr);
    ~DemoPictureWork() override;

    /// Takes `pictures` to work into the JPEGs to store; `done` gets the outcome on this
    /// object's thread. `held` is all the waiting request keeps meanwhile (its body and
    /// the bytes), taken from the budget until the work ends. 0, and nothing taken, when
    /// the budget has not that much left or the line could not work them in time; else
    /// the job's id.
    [[nodiscard]] quint64 work(QList<Picture> pictures, qint64 held, Done done);
    /// Gives job `id` up (its client is gone): waiting, it is never worked; at work, what
    /// comes of it is dropped. Its `done` does not run.
    void drop(quint64 id);

    /// How long a job may take from being taken to being worked.
    void setAnswerWithinMs(int ms) { m_answerWithinMs = ms; }
    [[nodiscard]] int answerWithinMs() const { return m_answerWithinMs; }
    /// Jobs waiting or at work (given-up ones too, while a worker still has them).
    [[nodiscard]] int unfinished() const { return int(m_jobs.size()); }

    /// Tests: while held, no picture work begins, so none finishes either.
    void hold(bool held);
    /// Tests: another budget for waiting pictures.
    void setMostWaitingBytes(qint64 most) { m_budget = DemoBodyBudget(most); }
    /// Tests: the rate pictures are worked at, as if measured so.
    void setBytesPerMs(double rate);

private:
    struct Shared;
    struct Job
    {
        QList<Picture> pictures;
        qint64 cost = 0;
        qint64 held = 0;
        Done done;
        qint64 deadline = 0; // on m_clock
        bool atWork = false;
        bool givenUp = false;
    };

    [[nodiscard]] double bytesPerMs() const { return m_workedBytes / m_workedMs; }
    [[nodiscard]] qint64 estimatedMs(qint64 cost) const;
    void startWaiting();
    void finished(quint64 id, const QList<QByteArray>& jpegs, double ms);
    void pastDeadlines();
    void armDeadline();

    QThreadPool m_pool;
    std::shared_ptr<Shared> m_shared;
    DemoBodyBudget m_budget { kMostWaitingBytes };
    int m_answerWithinMs = kAnswerWithinMs;
    // What waits for each picture stays on this thread; a worker has only its bytes.
    std::map<quint64, Job> m_jobs; // in the order taken
    std::deque<quint64> m_waiting;
    int m_atWork = 0;
    quint64 m_lastId = 0;
    // The rate: bytes of pictures worked to the end over the time they took, the older
    // the less they weigh, starting from the assumed rate as if for half a second of work
    // (the first large picture worked outweighs it).
    double m_workedBytes = kFirstBytesPerMs * 500;
    double m_workedMs = 500;
    // Real time, as the workers' (not the kit's Clock, which tests may stop).
    QElapsedTimer m_clock;
    QTimer m_deadline;
};
