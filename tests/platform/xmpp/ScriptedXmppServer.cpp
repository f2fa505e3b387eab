/*
 * Runs a loopback TCP server for tests that holds one client at a time. Each new connection
 * replaces the previous one, resets the received bytes and the closed flag, and adds every byte
 * the client writes to one buffer. The wait methods spin the event loop until a condition on that
 * shared state holds, so a test sends, waits, then inspects.
 */
#include "ScriptedXmppServer.h"

#include <QTest>

ScriptedXmppServer::ScriptedXmppServer()
{
    // Port 0 lets the system pick a free port, which port() reads back. The call stays outside
    // Q_ASSERT so it still runs when asserts are compiled out.
    const bool listening = m_server.listen(QHostAddress::LocalHost, 0);
    Q_ASSERT(listening);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* socket = m_server.nextPendingConnection();
        if (m_client) { // one client at a time; later ones are the reconnects we test
            m_client->abort();
        }
        m_client = socket;
        m_received.clear();
        m_clientClosed = false;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A replaced socket is not deleted, so its late data or disconnect must not touch the
            // new client's state.
            if (socket == m_client)
                m_received += socket->readAll();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_client)
                m_clientClosed = true;
        });
    });
}

bool ScriptedXmppServer::waitForReceived(const QByteArray& needle, int timeoutMs)
{
    // qWaitFor processes events while it polls, and that is what delivers readyRead. The search
    // covers the whole buffer, so a needle split across two reads still matches.
    return QTest::qWaitFor([&] { return m_received.contains(needle); }, timeoutMs);
}

bool ScriptedXmppServer::waitForClient(int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_client != nullptr; }, timeoutMs);
}

bool ScriptedXmppServer::waitForClientClosed(int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_clientClosed; }, timeoutMs);
}

void ScriptedXmppServer::send(const QByteArray& bytes)
{
    if (m_client)
        m_client->write(bytes);
}

void ScriptedXmppServer::closeClient()
{
    if (m_client)
        m_client->disconnectFromHost();
}

void ScriptedXmppServer::forgetClient()
{
    if (m_client)
        m_client->abort();
    m_client = nullptr;
    m_received.clear();
    // These are cleared after the abort, so the next client starts with nothing received and not
    // closed.
    m_clientClosed = false;
}

QByteArray ScriptedXmppServer::header()
{
    return "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
           "xmlns:stream='http://etherx.jabber.org/streams' from='localhost' id='s-1' "
           "version='1.0' xml:lang='en'>";
}

QByteArray ScriptedXmppServer::features(const QByteArray& children)
{
    return "<stream:features>" + children + "</stream:features>";
}
