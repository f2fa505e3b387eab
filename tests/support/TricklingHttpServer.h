#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Answers every request with headers announcing a 1,000-byte JSON reply, then sends
// one byte every `dripMs`: never silent long enough for an idle time-out, never done.
class TricklingHttpServer final : public QTcpServer
{
public:
    explicit TricklingHttpServer(int dripMs = 40)
    {
        connect(this, &QTcpServer::newConnection, this, [this, dripMs] {
            while (QTcpSocket* socket = nextPendingConnection())
                answer(socket, dripMs);
        });
    }

    [[nodiscard]] QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/api/").arg(serverPort());
    }

private:
    static void answer(QTcpSocket* socket, int dripMs)
    {
        connect(socket, &QTcpSocket::readyRead, socket, [socket, dripMs] {
            (void)socket->readAll();
            if (socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 1000\r\n\r\n{");
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            drip->start(dripMs);
        });
    }
};
