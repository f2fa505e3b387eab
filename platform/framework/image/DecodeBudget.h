#pragma once

#include <QtGlobal>
#include <deque>
#include <functional>

// Bytes of working memory shared by decodes that run at once. A decode reserves what it
// will hold before it starts and gives it back when it is done; one that does not fit
// what is left waits its turn, first come first served, and one larger than the whole
// budget is refused. Nobody blocks: a waiting decode is a function called later, by the
// release that makes room. Main thread only.
class DecodeBudget final
{
public:
    explicit DecodeBudget(qint64 capacity)
        : m_capacity(capacity)
    { }

    /// Calls `start` now or once `bytes` fit; false (and `start` is dropped) when `bytes`
    /// exceed the capacity. Whoever is started owes a release(bytes).
    bool reserve(qint64 bytes, std::function<void()> start);
    void release(qint64 bytes);

    [[nodiscard]] qint64 capacity() const { return m_capacity; }
    [[nodiscard]] qint64 inUse() const { return m_inUse; }
    [[nodiscard]] int waiting() const { return int(m_waiting.size()); }
    /// The most ever reserved at once since the last resetPeak().
    [[nodiscard]] qint64 peak() const { return m_peak; }
    void resetPeak() { m_peak = m_inUse; }
    /// Tests, while nothing waits: another capacity.
    void setCapacity(qint64 bytes);

private:
    struct Waiting
    {
        qint64 bytes;
        std::function<void()> start;
    };
    void startWaiting();

    qint64 m_capacity;
    qint64 m_inUse = 0;
    qint64 m_peak = 0;
    std::deque<Waiting> m_waiting;
};
