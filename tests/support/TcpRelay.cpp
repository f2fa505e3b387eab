/*
 * Each accepted client gets its own outgoing socket to the target port, and lambdas copy bytes
 * between the two sockets, adding to the counters. The shared flags stored in m_pairs let
 * freezeAll and freezeFromServer silence those lambdas later. Every socket is a child of the
 * relay, so it lives until the relay goes.
 */
#include "TcpRelay.h"

TcpRelay::TcpRelay(quint16 targetPort)
    : m_targetPort(targetPort)
{
    const bool listening = m_server.listen(QHostAddress::LocalHost, 0);
    Q_ASSERT(listening);
    connect(&m_server, &QTcpServer::newConnection, this, &TcpRelay::onNewConnection);
}

void TcpRelay::onNewConnection()
{
    // One signal may cover several waiting connections, so the loop takes all of them.
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        client->setParent(this);
        if (!m_accepting) {
            client->abort();
            client->deleteLater();
            continue;
        }
        ++m_connections;
        auto* server = new QTcpSocket(this);
        // Shared so that the lambdas and the Pair see the same flag; each connection starts
        // unfrozen.
        auto frozen = std::make_shared<bool>(false);
        auto serverFrozen = std::make_shared<bool>(false);
        // Bytes from the client wait in its socket until the server side is up.
        connect(server, &QTcpSocket::connected, client, [this, client, server, frozen] {
            const QByteArray early = client->readAll();
            if (*frozen)
                return;
            m_fromClients += early.size();
            server->write(early);
        });
        connect(client, &QTcpSocket::readyRead, server, [this, client, server, frozen] {
            if (server->state() != QAbstractSocket::ConnectedState)
                return;
            const QByteArray bytes = client->readAll();
            // The bytes are read before the check, so frozen data is drained and dropped instead
            // of being left in the buffer.
            if (*frozen)
                return;
            m_fromClients += bytes.size();
            server->write(bytes);
        });
        connect(
            server, &QTcpSocket::readyRead, client, [this, client, server, frozen, serverFrozen] {
                const QByteArray bytes = server->readAll();
                if (*frozen || *serverFrozen)
                    return;
                m_fromServer += bytes.size();
                client->write(bytes);
            });
        // A close on either side closes the other side gracefully.
        connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
        connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        server->connectToHost(QHostAddress::LocalHost, m_targetPort);
        m_pairs.push_back({ client, server, frozen, serverFrozen });
    }
}

void TcpRelay::dropAll()
{
    for (Pair& pair : m_pairs) {
        if (pair.client)
            pair.client->abort();
        if (pair.server)
            pair.server->abort();
    }
    // Once cleared, the dropped pairs are forgotten, so a later freeze only reaches connections
    // opened after this call.
    m_pairs.clear();
}

void TcpRelay::freezeAll()
{
    for (Pair& pair : m_pairs)
        *pair.frozen = true;
}

void TcpRelay::freezeFromServer()
{
    for (Pair& pair : m_pairs)
        *pair.serverFrozen = true;
}
