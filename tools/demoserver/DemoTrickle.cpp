#include "tools/demoserver/DemoTrickle.h"

#include "tools/demoserver/DemoReply.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace DemoTrickle {

QByteArray head(const DemoReply& reply)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    bytes += "Content-Type: " + reply.contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    return bytes;
}

void send(QTcpSocket* socket, const DemoReply& reply, int intervalMs)
{
    socket->write(head(reply));
    auto* timer = new QTimer(socket);
    timer->setInterval(intervalMs);
    QPointer<QTcpSocket> target(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [target, timer, sent, bytes = reply.body] {
        if (!target || target->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        target->write(bytes.mid(*sent, 1));
        if (++*sent >= bytes.size()) {
            timer->stop();
            target->disconnectFromHost();
        }
    });
    timer->start();
}

} // namespace DemoTrickle
