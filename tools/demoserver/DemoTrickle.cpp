/*
 * Writes the reply's head at once. A timer owned by the socket then writes one body byte per tick
 * and, after the last byte, stops and closes the connection.
 */
#include "tools/demoserver/DemoTrickle.h"

#include "tools/demoserver/DemoReply.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace DemoTrickle {

void send(QTcpSocket* socket, const DemoReply& reply, int intervalMs)
{
    socket->write(reply.closingHead());
    auto* timer = new QTimer(socket);
    timer->setInterval(intervalMs);
    // The QPointer turns null if the socket is deleted, which each tick checks before writing.
    QPointer<QTcpSocket> target(socket);
    // The count of bytes sent lives behind a shared pointer because the lambda's captures are
    // const. A body of N bytes takes about N × intervalMs.
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [target, timer, sent, bytes = reply.body] {
        if (!target || target->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // With an empty body, the first tick writes nothing, `sent` becomes 1, and the connection
        // closes at once.
        target->write(bytes.mid(*sent, 1));
        if (++*sent >= bytes.size()) {
            timer->stop();
            target->disconnectFromHost();
        }
    });
    timer->start();
}

} // namespace DemoTrickle
