#include "tools/demoserver/DemoGuardedConnection.h"

#include "tools/demoserver/DemoClientSocket.h"
#include "tools/demoserver/DemoReply.h"

#include <QtDebug>

namespace {

// What the guard reads from the client at once: while a request is answered, the next
// one waits in the kernel.
constexpr qint64 kReadBytes = 64 * 1024;

// An answer to HEAD is its head alone: the fields tell what the body would have been.
QByteArray refusal(int status, bool headOnly)
{
    const char* reason = status == 408 ? " Request Timeout"
        : status == 413                ? " Payload Too Large"
        : status == 417                ? " Expectation Failed"
        : status == 431                ? " Request Header Fields Too Large"
        : status == 501                ? " Not Implemented"
        : status == 503                ? " Service Unavailable"
                                       : " Bad Request";
    const DemoReply reply = DemoReply::error(status, status);
    return "HTTP/1.1 " + QByteArray::number(status) + reason + "\r\nContent-Type: "
        + reply.contentType + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
        + "\r\nConnection: close\r\n\r\n" + (headOnly ? QByteArray() : reply.body);
}

} // namespace

DemoGuardedConnection::DemoGuardedConnection(qintptr descriptor, const DemoGuardLimits& limits,
    std::shared_ptr<DemoBodyBudget> budget, Log log, QObject* parent)
    : QObject(parent)
    , m_client(new DemoClientSocket(descriptor, this))
    , m_limits(limits)
    , m_framing(limits, std::move(budget))
    , m_log(std::move(log))
{
    m_handed = new DemoHandedSocket(*this, *m_client, this);
    m_deadline.setSingleShot(true);
    m_deadline.setCallback([this] { pastDeadline(); });
    m_bodyDeadline.setSingleShot(true);
    m_bodyDeadline.setCallback([this] {
        if (m_phase == Phase::Body)
            refuse(408);
    });
    connect(m_client, &DemoClientSocket::readable, this, &DemoGuardedConnection::readClient);
    connect(m_client, &DemoClientSocket::wrote, this, &DemoGuardedConnection::clientTook);
    connect(m_client, &DemoClientSocket::closed, this, &DemoGuardedConnection::finish);
    wait(Phase::Waiting, m_limits.idleMs);
}

DemoGuardedConnection::~DemoGuardedConnection()
{
    // Before the children go: the server's socket must not reach this half-gone Link.
    if (m_handed)
        m_handed->end();
}

bool DemoGuardedConnection::beforeRequest() const
{
    return !m_finished && (m_phase == Phase::Waiting || m_phase == Phase::Head);
}

void DemoGuardedConnection::drop()
{
    m_client->abort();
}

void DemoGuardedConnection::readClient()
{
    if (m_phase == Phase::Closing) {
        drain();
        return;
    }
    frame();
}

void DemoGuardedConnection::drain()
{
    // What a closing connection is sent is dropped unread, to its end.
    while (!m_client->read(kReadBytes).isEmpty()) { }
    if (m_client->ended())
        m_client->closeWhenSent();
}

void DemoGuardedConnection::frame()
{
    // Handing a request on runs the server, whose answer may come back here.
    if (m_framingNow)
        return;
    m_framingNow = true;
    while (m_phase == Phase::Waiting || m_phase == Phase::Head || m_phase == Phase::Body) {
        if (m_unreadAt == m_unread.size()) {
            m_unread = m_client->read(kReadBytes);
            m_unreadAt = 0;
            if (m_unread.isEmpty()) {
                if (m_client->ended())
                    clientEnded();
                break;
            }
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
        // Set first: the server answers a whole request while it is handed.
        m_whole = step.ended;
        if (m_handed)
            m_handed->hand(out);
        if (m_phase == Phase::Closing)
            break;
        if (step.head && !step.ended && m_framing.head().continues())
            m_client->write("HTTP/1.1 100 Continue\r\n\r\n");
        if (step.ended)
            requestHanded();
    }
    m_framingNow = false;
}

void DemoGuardedConnection::clientEnded()
{
    // Nothing under way is answered: a request cut short cannot be.
    close();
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
        if (m_phase != Phase::Body)
            m_bodyDeadline.start(m_limits.bodyMs);
        if (moved || m_phase != Phase::Body)
            wait(Phase::Body, m_limits.bodyStallMs);
        break;
    }
}

void DemoGuardedConnection::requestHanded()
{
    // The server takes a request as soon as it is whole, and nothing past it.
    if (m_handed && (m_handed->isTransactionStarted() || m_handed->bytesAvailable() > 0)) {
        misread("left some of it unread");
        return;
    }
    wait(Phase::Answering, m_limits.idleMs);
    answerMoved();
}

void DemoGuardedConnection::misread(const char* how)
{
    // What the server read is not what the guard checked: nothing on this connection
    // can be trusted to line up.
    qWarning("demo server: the HTTP server read a request otherwise than the guard framed it "
             "(%s): %s",
        how, m_framing.head().line().logged().constData());
    if (m_handed)
        m_handed->end();
    m_phase = Phase::Closing;
    m_client->abort();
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
    m_whole = false;
    wait(Phase::Waiting, m_limits.idleMs);
}

void DemoGuardedConnection::clientTook()
{
    if (m_phase == Phase::Closing) {
        if (!m_refused)
            m_deadline.start(m_limits.idleMs);
        return;
    }
    answerMoved();
    // The next request may be waiting, read but not framed, or the client's end.
    frame();
}

void DemoGuardedConnection::wait(Phase phase, int ms)
{
    if (phase != Phase::Body)
        m_bodyDeadline.stop();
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
    m_framing.abandon();
    m_bodyDeadline.stop();
    m_phase = Phase::Closing;
    m_refused = true;
    m_unread.clear();
    m_unreadAt = 0;
    m_deadline.start(m_limits.lingerMs);
    // Closed for writing only once the answer is out: a client still sending reads the
    // answer instead of a reset, and what it sends meanwhile is dropped unread.
    m_client->write(refusal(status, m_framing.method() == "HEAD"));
    m_client->shutDownWhenSent();
    drain();
}

void DemoGuardedConnection::close()
{
    if (m_handed)
        m_handed->end();
    m_framing.abandon();
    m_bodyDeadline.stop();
    m_phase = Phase::Closing;
    // An answer still going out has the idle time to leave.
    m_deadline.start(m_limits.idleMs);
    m_client->closeWhenSent();
}

void DemoGuardedConnection::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_phase = Phase::Closing;
    m_deadline.stop();
    m_bodyDeadline.stop();
    if (m_handed)
        m_handed->end();
    emit closed();
    deleteLater();
}

void DemoGuardedConnection::serverWrote(QByteArrayView bytes)
{
    if (m_phase == Phase::Closing)
        return;
    if (!m_whole) {
        misread("answered before it was whole");
        return;
    }
    m_client->write(bytes);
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

bool DemoGuardedConnection::clientPresent()
{
    // A reset or the client's end of sending shows only when looked for: nothing is read
    // from the client meanwhile.
    return m_phase != Phase::Closing && m_client->stands();
}

qint64 DemoGuardedConnection::unsentBytes() const
{
    return m_client->bytesToWrite();
}
