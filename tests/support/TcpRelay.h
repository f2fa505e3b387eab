#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

// Sits between a client and the test server on 127.0.0.1, passing bytes both ways and
// counting them. It can cut every connection without a word (as a dead network
// does), freeze them (bytes stop passing both ways, swallowed, while both sides stay
// open, as a changed network or a stuck relay leaves them), freeze only what the
// server sends (the client's words arrive, the answers are lost) and turn new
// connections away, so tests can see what the client makes of it.
class TcpRelay final : public QObject
{
    Q_OBJECT

public:
    explicit TcpRelay(quint16 targetPort);

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] qint64 bytesFromClients() const { return m_fromClients; }
    [[nodiscard]] qint64 bytesFromServer() const { return m_fromServer; }

    // Aborts both sides of every relayed connection.
    void dropAll();
    // The connections open now stop passing bytes for good, and close nothing;
    // what either side writes into them is lost. Later connections pass.
    void freezeAll();
    // The same for the server's bytes only: what the client writes still arrives.
    void freezeFromServer();
    [[nodiscard]] int connectionCount() const { return m_connections; }
    // While false, a new connection is closed as soon as it is accepted.
    void setAccepting(bool accepting) { m_accepting = accepting; }

private:
    struct Pair
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
        std::shared_ptr<bool> frozen; // both ways
        std::shared_ptr<bool> serverFrozen;
    };

    void onNewConnection();

    QTcpServer m_server;
    quint16 m_targetPort;
    bool m_accepting = true;
    qint64 m_fromClients = 0;
    qint64 m_fromServer = 0;
    int m_connections = 0;
    std::vector<Pair> m_pairs;
};
