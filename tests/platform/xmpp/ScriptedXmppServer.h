#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A plaintext server on 127.0.0.1 that the test scripts by hand: it records what the
// client wrote and sends whatever the test tells it to. Enough for every step that
// happens before encryption (the client must refuse to go further without it).
class ScriptedXmppServer final : public QObject
{
    Q_OBJECT

public:
    ScriptedXmppServer();

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] const QByteArray& received() const { return m_received; }
    [[nodiscard]] bool hasClient() const { return m_client != nullptr; }
    [[nodiscard]] bool clientClosed() const { return m_clientClosed; }

    // Waits (bounded) until the client has written `needle` / has connected / closed.
    [[nodiscard]] bool waitForReceived(const QByteArray& needle, int timeoutMs = 5000);
    [[nodiscard]] bool waitForClient(int timeoutMs = 5000);
    [[nodiscard]] bool waitForClientClosed(int timeoutMs = 5000);

    void send(const QByteArray& bytes);
    void closeClient();
    // Drops the current client and what it wrote, ready for the next connection.
    void forgetClient();

    // The server's stream header and a features element offering the given children.
    [[nodiscard]] static QByteArray header();
    [[nodiscard]] static QByteArray features(const QByteArray& children);

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_received;
    bool m_clientClosed = false;
};
