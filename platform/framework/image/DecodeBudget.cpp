#include "platform/framework/image/DecodeBudget.h"

bool DecodeBudget::reserve(qint64 bytes, std::function<void()> start)
{
    bytes = qMax<qint64>(0, bytes);
    if (bytes > m_capacity)
        return false;
    m_waiting.push_back({ bytes, std::move(start) });
    startWaiting();
    return true;
}

void DecodeBudget::release(qint64 bytes)
{
    m_inUse = qMax<qint64>(0, m_inUse - qMax<qint64>(0, bytes));
    startWaiting();
}

void DecodeBudget::setCapacity(qint64 bytes)
{
    m_capacity = qMax<qint64>(0, bytes);
    startWaiting();
}

void DecodeBudget::startWaiting()
{
    // In turn: a large decode is not passed over for ever by small ones behind it. A
    // start may release at once (its owner is gone), which comes back here: each pass
    // takes the front before calling it.
    while (!m_waiting.empty() && m_inUse + m_waiting.front().bytes <= m_capacity) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_inUse += next.bytes;
        m_peak = qMax(m_peak, m_inUse);
        if (next.start)
            next.start();
    }
}
