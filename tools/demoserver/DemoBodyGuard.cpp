#include "tools/demoserver/DemoBodyGuard.h"

#include "tools/demoserver/DemoGuardedConnection.h"

#include <QTcpSocket>
#include <unistd.h>

DemoBodyGuard::DemoBodyGuard(const DemoGuardLimits& limits, QObject* parent)
    : QTcpServer(parent)
    , m_limits(limits)
{ }

void DemoBodyGuard::incomingConnection(qintptr descriptor)
{
    // Accepted and closed: left in the kernel's queue it would be accepted later, and
    // the queue would fill.
    if (m_open >= m_limits.maxConnections) {
        ::close(int(descriptor));
        return;
    }
    auto* client = new QTcpSocket;
    if (!client->setSocketDescriptor(descriptor)) {
        delete client;
        ::close(int(descriptor));
        return;
    }
    auto* connection = new DemoGuardedConnection(
        client, m_limits,
        [this](const QByteArray& line) {
            if (m_log)
                m_log(line);
        },
        this);
    ++m_open;
    connect(connection, &DemoGuardedConnection::closed, this, [this] { --m_open; });
    connect(
        connection, &DemoGuardedConnection::took, this, [this](qint64 bytes) { m_read += bytes; });
    addPendingConnection(connection->handed());
}
