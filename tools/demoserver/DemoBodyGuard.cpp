#include "tools/demoserver/DemoBodyGuard.h"

#include <QTcpSocket>
#include <limits>
#include <memory>

namespace {

const QByteArray kTooLarge = "HTTP/1.1 413 Payload Too Large\r\n"
                             "Content-Type: application/json; charset=UTF-8\r\n"
                             "Content-Length: 24\r\nConnection: close\r\n\r\n"
                             "{\"error\":{\"@code\":413}}\n";

} // namespace

DemoBodyGuard::DemoBodyGuard(QObject* parent)
    : QTcpServer(parent)
{ }

std::optional<qint64> DemoBodyGuard::announcedLength(const QByteArray& head)
{
    // Header lines only: a JSON body never has a line that starts with a header name.
    const qsizetype end = head.indexOf("\r\n\r\n");
    const QByteArray lines = end >= 0 ? head.left(end) : head;
    for (const QByteArray& line : lines.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.toLower().startsWith("content-length:"))
            continue;
        bool ok = false;
        const qint64 length = trimmed.mid(15).trimmed().toLongLong(&ok);
        // A number that does not read is taken as too large.
        return ok && length >= 0 ? length : std::numeric_limits<qint64>::max();
    }
    return std::nullopt;
}

void DemoBodyGuard::Carry::taken(const QByteArray& batch)
{
    const QByteArray seen = m_line + batch;
    // A line longer than a head may be is no header line worth keeping.
    m_line = seen.mid(seen.lastIndexOf('\n') + 1).right(1024);
}

void DemoBodyGuard::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server's own reading: this runs first on every batch
    // of bytes, and sees them before they are taken.
    auto carry = std::make_shared<Carry>();
    connect(socket, &QTcpSocket::readyRead, socket, [socket, carry] {
        const QByteArray batch = socket->peek(16 * 1024);
        const std::optional<qint64> length = carry->lengthWith(batch);
        if (!length || *length <= kMaxBodyBytes) {
            // Once the HTTP server has read what it reads of this batch.
            QMetaObject::invokeMethod(
                socket,
                [socket, carry, batch] {
                    if (socket->bytesAvailable() == 0)
                        carry->taken(batch);
                    else
                        carry->left();
                },
                Qt::QueuedConnection);
            return;
        }
        socket->write(kTooLarge);
        socket->flush();
        socket->abort();
    });
    addPendingConnection(socket);
}
