/*
 * Runs one client connection as a small state machine. Incoming bytes build up in m_buffer.
 * processBuffer waits for a full head, which parseHead reads, then for the Content-Length body,
 * and then passes the request to the responder. m_busy stops parsing while a reply is outstanding,
 * and send clears it and schedules processBuffer again so pipelined requests go on. A reply may be
 * held by a gate, hang, drop the connection, be delayed or announce a false length, and answer and
 * send carry out each of these. The object owns its socket and deletes itself on disconnect.
 */
#include "tools/fakeserver/FakeServerConnection.h"

#include <QTimer>

FakeServerConnection::FakeServerConnection(QTcpSocket* socket, Responder responder, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_responder(std::move(responder))
{
    // Reparenting makes the socket die with this object. Because m_socket is a QPointer, it reads
    // null once the socket is gone.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &FakeServerConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

void FakeServerConnection::onReadyRead()
{
    m_buffer += m_socket->readAll();
    processBuffer();
}

void FakeServerConnection::processBuffer()
{
    // Handles several requests already in the buffer, one after another, and stops while a reply
    // is outstanding.
    while (!m_busy && m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (!m_haveHead) {
            const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
            if (headEnd < 0) {
                // A head still without its blank line after 64 KiB gets a 400 and the connection
                // is closed.
                if (m_buffer.size() > kMaxHeaderBytes)
                    sendBadRequest();
                return;
            }
            if (!parseHead(headEnd)) {
                sendBadRequest();
                return;
            }
            // The extra 4 bytes remove the blank line that ends the head.
            m_buffer.remove(0, headEnd + 4);
            m_haveHead = true;
        }
        // The body has only partly arrived. m_haveHead keeps the parsed head until a later
        // readyRead brings the rest.
        if (m_buffer.size() < m_bodyLength)
            return;
        m_pending.body = m_buffer.left(m_bodyLength);
        m_buffer.remove(0, m_bodyLength);
        m_haveHead = false;
        const FakeServerRequest request = m_pending;
        m_pending = {};
        // Set before answering, so a held, hung or delayed reply keeps later requests waiting. A
        // reply sent right away clears it again.
        m_busy = true;
        answer(request, m_responder(request));
    }
}

bool FakeServerConnection::parseHead(qsizetype headEnd)
{
    // Lines are split on LF and trimmed, which removes each CR.
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // The request line must have exactly three parts with an HTTP/1.x version, for example "GET
    // /api/users/1 HTTP/1.1".
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return false;
    m_pending = {};
    m_pending.method = requestLine[0];
    m_pending.target = requestLine[1];
    m_pending.splitTarget();
    // HTTP/1.0 closes by default unless a Connection: keep-alive header follows.
    m_clientWantsClose = requestLine[2] == "HTTP/1.0";
    m_bodyLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        m_pending.headers.append({ name, value });
        if (name == "content-length") {
            bool ok = false;
            m_bodyLength = value.toLongLong(&ok);
            // A non-numeric or negative length, or one above 32 MiB, makes the head invalid and
            // draws a 400.
            if (!ok || m_bodyLength < 0 || m_bodyLength > kMaxBodyBytes)
                return false;
        } else if (name == "transfer-encoding") {
            // Any Transfer-Encoding header makes the head invalid, because bodies are read only by
            // Content-Length.
            return false;
        } else if (name == "connection") {
            const QByteArray token = value.toLower();
            // Only a value that is exactly "close" or "keep-alive" counts, so "keep-alive,
            // Upgrade" leaves the default.
            if (token == "close")
                m_clientWantsClose = true;
            else if (token == "keep-alive")
                m_clientWantsClose = false;
        }
    }
    return true;
}

void FakeServerConnection::answer(const FakeServerRequest& request, const FakeServerReply& reply)
{
    // A copy with the gate cleared is answered again once the gate opens. The single-shot
    // connection fires once only.
    if (reply.heldBy && !reply.heldBy->isOpen()) {
        FakeServerReply released = reply;
        released.heldBy = nullptr;
        connect(
            reply.heldBy, &FakeServerGate::opened, this,
            [this, request, released] { answer(request, released); }, Qt::SingleShotConnection);
        return;
    }
    // m_busy stays true, so no later request on this connection is answered.
    if (reply.hang)
        return;
    if (reply.dropConnection) {
        // Aborting resets the connection without sending any reply.
        m_socket->abort();
        return;
    }
    // With no Content-Length, only closing the connection marks where the body ends.
    const bool closeAfter = m_clientWantsClose || reply.omitContentLength;
    if (reply.delayMs > 0) {
        // The timer belongs to this object, so deleting the connection cancels the pending send.
        QTimer::singleShot(
            reply.delayMs, this, [this, reply, closeAfter] { send(reply, closeAfter); });
        return;
    }
    send(reply, closeAfter);
}

void FakeServerConnection::send(const FakeServerReply& reply, bool closeAfter)
{
    // If the socket went away during a delay or hold, nothing is sent.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Replies with status 1xx, 204 or 304 get neither a body nor body headers.
    const bool noBody = reply.status == 204 || reply.status == 304 || reply.status < 200;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + reasonPhrase(reply.status) + "\r\n";
    bool hasContentType = false;
    for (const auto& [name, value] : reply.headers) {
        hasContentType = hasContentType || name.compare("content-type", Qt::CaseInsensitive) == 0;
        out += name + ": " + value + "\r\n";
    }
    if (!noBody) {
        if (!hasContentType && !reply.body.isEmpty())
            out += "Content-Type: application/json; charset=UTF-8\r\n";
        if (!reply.omitContentLength) {
            // Example: a 10-byte body with announcedLength 100 is sent as "Content-Length: 100".
            const qint64 length
                = reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size();
            out += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
    }
    out += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    if (!noBody)
        out += reply.body;
    m_socket->write(out);
    if (closeAfter || reply.announcedLength >= 0) {
        // A lying length leaves the stream unusable for the next request.
        m_socket->disconnectFromHost();
        return;
    }
    // The zero-delay timer handles bytes that are already buffered without waiting for the next
    // readyRead.
    m_busy = false;
    QTimer::singleShot(0, this, &FakeServerConnection::processBuffer);
}

void FakeServerConnection::sendBadRequest()
{
    // m_busy stops all further parsing, and closeAfter disconnects once the 400 is written.
    m_busy = true;
    send(FakeServerReply::json({}, 400), true);
}

// A status with no entry gets the reason phrase "Status".
QByteArray FakeServerConnection::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 412:
        return "Precondition Failed";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}
