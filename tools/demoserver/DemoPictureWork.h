#pragma once

#include "tools/demoserver/DemoBodyBudget.h"

#include <QByteArray>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <map>
#include <memory>

// Thrown by a handler the first time through a request that uploads a picture: the
// picture's checked bytes (DemoImages::uploadBytes), to be worked off the server's
// thread. The API runs the request again once the picture is worked.
struct DemoPictureWanted
{
    QByteArray bytes;
};

// The demo server's one place with threads: uploaded pictures are decoded, scaled and
// encoded here (DemoImages::workUpload), a few at once, so that the thread answering
// requests goes on answering meanwhile. Pictures beyond those at work wait in line
// holding only their compressed bytes and requests, up to a budget (503 past it: a
// client sending pictures faster than they are worked is told to come back, rather
// than filling memory). Results come back on this object's thread; the workers touch
// nothing but their own bytes. On destruction waiting pictures are dropped (their
// callbacks never run) and those at work are waited for.
class DemoPictureWork final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWorkers = 2;
    static constexpr qint64 kMostWaitingBytes = 64 * 1024 * 1024;

    explicit DemoPictureWork(QObject* parent = nullptr);
    ~DemoPictureWork() override;

    /// Works `bytes` into the JPEG to store; `done` gets it on this object's thread,
    /// empty when the bytes did not decode. `held` is all the waiting request keeps
    /// meanwhile (its body and the bytes), taken from the budget until `done` has run.
    /// False, and nothing started, when the budget has not that much left.
    [[nodiscard]] bool work(
        QByteArray bytes, qint64 held, std::function<void(const QByteArray& jpeg)> done);
    /// Pictures started and not yet done.
    [[nodiscard]] int unfinished() const { return int(m_started.size()); }

    /// Tests: while held, no picture work begins, so none finishes either.
    void hold(bool held);
    /// Tests: another budget for waiting pictures.
    void setMostWaitingBytes(qint64 most) { m_budget = DemoBodyBudget(most); }

private:
    struct Shared;
    struct Started
    {
        qint64 held;
        std::function<void(const QByteArray& jpeg)> done;
    };

    void finished(quint64 id, const QByteArray& jpeg);

    QThreadPool m_pool;
    std::shared_ptr<Shared> m_shared;
    DemoBodyBudget m_budget { kMostWaitingBytes };
    // What waits for each picture stays on this thread; a worker has only its bytes.
    std::map<quint64, Started> m_started;
    quint64 m_lastId = 0;
};
