#include "tools/demoserver/DemoBodyGuard.h"

#include "tools/demoserver/DemoGuardedConnection.h"

#include <algorithm>
#include <unistd.h>

DemoBodyGuard::DemoBodyGuard(const DemoGuardLimits& limits, QObject* parent)
    : QTcpServer(parent)
    , m_limits(limits)
    , m_budget(std::make_shared<DemoBodyBudget>(limits.maxBodiesBytes))
{ }

void DemoBodyGuard::incomingConnection(qintptr descriptor)
{
    // Closed at once when there is no room: left in the kernel's queue it would be
    // accepted later, and the queue would fill.
    if (m_open >= m_limits.maxConnections && !makeRoom()) {
        ::close(int(descriptor));
        return;
    }
    auto* connection = new DemoGuardedConnection(
        descriptor, m_limits, m_budget,
        [this](const QByteArray& line) {
            if (m_log)
                m_log(line);
        },
        this);
    ++m_open;
    m_connections.append(connection);
    connect(connection, &DemoGuardedConnection::closed, this, [this, connection] {
        --m_open;
        m_connections.removeOne(connection);
    });
    connect(
        connection, &DemoGuardedConnection::took, this, [this](qint64 bytes) { m_read += bytes; });
    addPendingConnection(connection->handed());
}

bool DemoBodyGuard::makeRoom()
{
    const auto oldest = std::find_if(m_connections.cbegin(), m_connections.cend(),
        [](const QPointer<DemoGuardedConnection>& connection) {
            return connection && connection->beforeRequest();
        });
    if (oldest == m_connections.cend())
        return false;
    // Its closed() takes it off the list and out of the count.
    (*oldest)->drop();
    return m_open < m_limits.maxConnections;
}
