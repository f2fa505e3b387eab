#include "tools/demoserver/DemoGuardedConnection.h"

#include "tools/demoserver/DemoReply.h"

#include <QTcpSocket>
#include <QtDebug>
#include <sys/socket.h>

namespace {

// What Qt reads from the client ahead of the guard: while a request is answered, the
// next one waits in the kernel beyond this.
constexpr qint64 kReadBufferBytes = 64 * 1024;

QByteArray refusal(int status)
{
    const char* reason = status == 408 ? " Request Timeout"
        : status == 413                ? " Payload Too Large"
        : status == 431                ? " Request Header Fields Too Large"
        : status == 501                ? " Not Implemented"
                                       : " Bad Request";
    const DemoReply reply = DemoReply::error(status, status);
    return "HTTP/1.1 " + QByteArray::number(status) + reason + "\r\nContent-Type: "
        + reply.contentType + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
        + "\r\nConnection: close\r\n\r\n" + reply.body;
}

} // namespace

DemoGuardedConnection::DemoGuardedConnection(
    QTcpSocket* client, const DemoGuardLimits& limits, Log log, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_limits(limits)
    , m_framing(limits)
    , m_log(std::move(log))
{
    m_client->setParent(this);
    m_client->setReadBufferSize(kReadBufferBytes);
    m_handed = new DemoHandedSocket(*this, *m_client, this);
    m_deadline.setSingleShot(true);
    m_deadline.setCallback([this] { pastDeadline(); });
    connect(m_client, &QIODevice::readyRead, this, &DemoGuardedConnection::readClient);
    connect(m_client, &QIODevice::bytesWritten, this, &DemoGuardedConnection::clientTook);
    connect(m_client, &QAbstractSocket::disconnected, this, &DemoGuardedConnection::finish);
    wait(Phase::Waiting, m_limits.idleMs);
}

DemoGuardedConnection::~DemoGuardedConnection()
{
    // Before the children go: the server's socket must not reach this half-gone Link.
    if (m_handed)
        m_handed->end();
}

void DemoGuardedConnection::readClient()
{
    if (m_phase == Phase::Closing) {
        m_client->skip(m_client->bytesAvailable());
        return;
    }
    frame();
}

void DemoGuardedConnection::frame()
{
    // Handing a request on runs the server, whose answer may come back here.
    if (m_framingNow)
        return;
    m_framingNow = true;
    while (m_phase == Phase::Waiting || m_phase == Phase::Head || m_phase == Phase::Body) {
        if (m_unreadAt == m_unread.size()) {
            m_unread = m_client->readAll();
            m_unreadAt = 0;
            if (m_unread.isEmpty())
                break;
            emit took(m_unread.size());
        }
        QByteArray out;
        const DemoRequestFraming::Step step
            = m_framing.feed(QByteArrayView(m_unread).sliced(m_unreadAt), out);
        m_unreadAt += step.taken;
        if (step.status) {
            refuse(step.status);
            break;
        }
        followFraming(step.taken > 0);
        if (m_handed)
            m_handed->hand(out);
        if (step.ended && m_phase != Phase::Closing)
            requestHanded();
    }
    m_framingNow = false;
}

void DemoGuardedConnection::followFraming(bool moved)
{
    switch (m_framing.state()) {
    case DemoRequestFraming::State::Between:
        break;
    case DemoRequestFraming::State::Head:
        // From the head's first byte, however slowly the rest comes.
        if (m_phase != Phase::Head)
            wait(Phase::Head, m_limits.headMs);
        break;
    case DemoRequestFraming::State::Body:
        if (moved || m_phase != Phase::Body)
            wait(Phase::Body, m_limits.bodyStallMs);
        break;
    }
}

void DemoGuardedConnection::requestHanded()
{
    // The server takes a request as soon as it is whole: one it did not take was not read
    // as it was handed, and nothing on this connection can be trusted to line up.
    if (m_handed && m_handed->isTransactionStarted()) {
        qWarning("demo server: the HTTP server did not take a request the guard framed: %s",
            m_framing.head().line().logged().constData());
        m_client->abort();
        return;
    }
    wait(Phase::Answering, m_limits.idleMs);
    answerMoved();
}

void DemoGuardedConnection::answerMoved()
{
    if (m_phase != Phase::Answering)
        return;
    if (m_answerLater || m_client->bytesToWrite() > 0) {
        m_deadline.start(m_limits.idleMs);
        return;
    }
    if (m_framing.head().closes()) {
        close();
        return;
    }
    wait(Phase::Waiting, m_limits.idleMs);
}

void DemoGuardedConnection::clientTook()
{
    if (m_phase == Phase::Closing) {
        shutDownWhenSent();
        if (!m_refused)
            m_deadline.start(m_limits.idleMs);
        return;
    }
    answerMoved();
    // The next request may be waiting, read but not framed.
    frame();
}

void DemoGuardedConnection::wait(Phase phase, int ms)
{
    m_phase = phase;
    m_deadline.start(ms);
}

void DemoGuardedConnection::pastDeadline()
{
    switch (m_phase) {
    case Phase::Waiting:
        close();
        break;
    case Phase::Head:
    case Phase::Body:
        refuse(408);
        break;
    case Phase::Answering:
    case Phase::Closing:
        // Nothing moved either way, or the refused client would not stop.
        m_client->abort();
        break;
    }
}

void DemoGuardedConnection::refuse(int status)
{
    if (m_log)
        m_log(m_framing.logged() + " -> " + QByteArray::number(status));
    if (m_handed)
        m_handed->end();
    m_phase = Phase::Closing;
    m_refused = true;
    m_unread.clear();
    m_unreadAt = 0;
    m_deadline.start(m_limits.lingerMs);
    // Closed for writing only once the answer is out: a client still sending reads the
    // answer instead of a reset, and what it sends meanwhile is dropped unread.
    m_client->write(refusal(status));
    m_client->flush();
    shutDownWhenSent();
    m_client->skip(m_client->bytesAvailable());
}

void DemoGuardedConnection::shutDownWhenSent()
{
    if (m_refused && !m_shutDown && m_client->bytesToWrite() == 0
        && m_client->state() == QAbstractSocket::ConnectedState) {
        m_shutDown = true;
        ::shutdown(int(m_client->socketDescriptor()), SHUT_WR);
    }
}

void DemoGuardedConnection::close()
{
    if (m_handed)
        m_handed->end();
    m_phase = Phase::Closing;
    // An answer still going out has the idle time to leave.
    m_deadline.start(m_limits.idleMs);
    m_client->disconnectFromHost();
}

void DemoGuardedConnection::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_phase = Phase::Closing;
    m_deadline.stop();
    if (m_handed)
        m_handed->end();
    emit closed();
    deleteLater();
}

void DemoGuardedConnection::serverWrote(QByteArrayView bytes)
{
    if (m_phase == Phase::Closing)
        return;
    m_client->write(bytes.data(), bytes.size());
    if (m_phase == Phase::Answering)
        m_deadline.start(m_limits.idleMs);
}

void DemoGuardedConnection::serverClosed()
{
    if (m_phase != Phase::Closing)
        close();
}

void DemoGuardedConnection::serverAnswersLater()
{
    m_answerLater = true;
}

qint64 DemoGuardedConnection::unsentBytes() const
{
    return m_client->bytesToWrite();
}
