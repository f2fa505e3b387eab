#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class FakeClock;

// A single-shot or repeating timer that goes through Clock: on the system clock it
// runs on the main loop (QTimer); while a FakeClock is installed it fires only when
// the test advances that clock. Parent it to the object its callback touches, so
// the timer dies with it.
class Timer final : public QObject
{
    Q_OBJECT

public:
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    void setInterval(int ms);
    [[nodiscard]] int interval() const { return m_intervalMs; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    [[nodiscard]] bool isSingleShot() const { return m_singleShot; }
    /// Called on every timeout, before the timeout() signal.
    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

    /// (Re)starts with the current interval; a running timer starts over.
    void start();
    void start(int ms);
    void stop();
    [[nodiscard]] bool isActive() const { return m_active; }
    /// Milliseconds until the next timeout, 0 when due, -1 when stopped.
    [[nodiscard]] qint64 remainingMs() const;

    /// Runs `fn` once after `ms` unless `context` dies first. The returned timer is
    /// owned by `context` and deletes itself after firing; stop() it to cancel.
    static Timer* singleShot(int ms, QObject* context, std::function<void()> fn);
    /// Runs `fn` every `ms` until stopped or until `context` dies.
    static Timer* repeating(int ms, QObject* context, std::function<void()> fn);

signals:
    void timeout();

private:
    friend class FakeClock;
    [[nodiscard]] qint64 dueMs() const { return m_dueMs; }
    void fireFromFakeClock();
    void detachFromFakeClock();
    void fire();

    QTimer m_qtimer;
    FakeClock* m_fake = nullptr;
    std::function<void()> m_callback;
    qint64 m_dueMs = 0;
    int m_intervalMs = 0;
    bool m_singleShot = false;
    bool m_active = false;
    bool m_deleteAfterFire = false;
};
