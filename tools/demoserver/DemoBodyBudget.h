#pragma once

#include <QtGlobal>

// The body bytes all connections of a server hold at once (bodies not yet whole, which
// the HTTP server keeps in memory until they are), against one limit.
class DemoBodyBudget final
{
public:
    explicit DemoBodyBudget(qint64 most)
        : m_most(most)
    { }

    /// Takes `bytes` of the budget; false, and nothing taken, when they are not left.
    [[nodiscard]] bool take(qint64 bytes)
    {
        if (bytes < 0 || bytes > m_most - m_held)
            return false;
        m_held += bytes;
        return true;
    }
    void give(qint64 bytes) { m_held = qMax<qint64>(0, m_held - bytes); }
    [[nodiscard]] qint64 held() const { return m_held; }

private:
    qint64 m_most;
    qint64 m_held = 0;
};
