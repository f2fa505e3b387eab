#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// Answers every request with headers announcing a kLength-byte JSON reply, sends
// `opening`, then one space every `dripMs`: never silent long enough for an idle
// time-out, never done, until finish() ends the replies on their way.
class TricklingHttpServer final : public QTcpServer
{
public:
    static constexpr int kLength = 1000;

    explicit TricklingHttpServer(int dripMs = 40, QByteArray opening = "{")
    {
        connect(this, &QTcpServer::newConnection, this, [this, dripMs, opening] {
            while (QTcpSocket* socket = nextPendingConnection())
                answer(socket, dripMs, opening);
        });
    }

    [[nodiscard]] QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/api/").arg(serverPort());
    }

    /// Body bytes sent so far, over every reply.
    [[nodiscard]] qint64 bytesSent() const
    {
        qint64 sent = 0;
        for (const QTcpSocket* socket : findChildren<QTcpSocket*>())
            sent += socket->property(kSent).toLongLong();
        return sent;
    }

    /// Pads every reply on its way with spaces up to its length, `closing` last.
    void finish(const QByteArray& closing = "}")
    {
        for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
            if (!socket->property(kSent).isValid())
                continue;
            qDeleteAll(socket->findChildren<QTimer*>());
            const qint64 rest = kLength - socket->property(kSent).toLongLong() - closing.size();
            send(socket, QByteArray(qMax<qint64>(rest, 0), ' ') + closing);
        }
    }

private:
    static constexpr const char* kSent = "sent";
    static constexpr int kRoom = 100;

    static void send(QTcpSocket* socket, const QByteArray& bytes)
    {
        socket->write(bytes);
        socket->setProperty(kSent, socket->property(kSent).toLongLong() + bytes.size());
    }

    static void answer(QTcpSocket* socket, int dripMs, const QByteArray& opening)
    {
        connect(socket, &QTcpSocket::readyRead, socket, [socket, dripMs, opening] {
            (void)socket->readAll();
            if (socket->property(kSent).isValid())
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: "
                + QByteArray::number(kLength) + "\r\n\r\n");
            send(socket, opening);
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] {
                // The last bytes are left for finish()'s closing.
                if (socket->property(kSent).toLongLong() < kLength - kRoom)
                    send(socket, " ");
            });
            drip->start(dripMs);
        });
    }
};
