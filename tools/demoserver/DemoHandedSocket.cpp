/*
 * A QTcpSocket with no descriptor, fed from memory. hand() appends to m_unread and emits
 * readyRead, and readData copies on from m_readAt; whatever the server writes goes to the Link as
 * serverWrote. end() and disconnectFromHost() both detach the Link and go through
 * becomeUnconnected, but only disconnectFromHost() tells the Link serverClosed. Once m_link is
 * null, writes fail and bytesToWrite() reports 0.
 */
#include "tools/demoserver/DemoHandedSocket.h"

#include "tools/demoserver/DemoClientSocket.h"

#include <algorithm>
#include <cstring>
#include <utility>

DemoHandedSocket::DemoHandedSocket(Link& link, const DemoClientSocket& client, QObject* parent)
    : QTcpSocket(parent)
    , m_link(&link)
{
    // The server sees the client's addresses and a connected state, though no socket engine stands
    // behind it.
    setPeerAddress(client.peerAddress());
    setPeerPort(client.peerPort());
    setLocalAddress(client.localAddress());
    setLocalPort(client.localPort());
    setOpenMode(QIODevice::ReadWrite);
    setSocketState(ConnectedState);
}

DemoHandedSocket::~DemoHandedSocket()
{
    // Quietly: the base class would otherwise abort a connection that has no descriptor.
    m_link = nullptr;
    setSocketState(UnconnectedState);
}

void DemoHandedSocket::hand(const QByteArray& bytes)
{
    if (state() != ConnectedState || bytes.isEmpty())
        return;
    // The buffer is emptied only once it has been read to its end, so unread bytes stay ahead of
    // new ones and it does not grow across kept-alive requests.
    if (m_readAt == m_unread.size()) {
        m_unread.clear();
        m_readAt = 0;
    }
    m_unread += bytes;
    emit readyRead();
}

void DemoHandedSocket::end()
{
    m_link = nullptr;
    becomeUnconnected();
}

void DemoHandedSocket::answerLater(QTcpSocket* socket)
{
    if (auto* handed = qobject_cast<DemoHandedSocket*>(socket); handed && handed->m_link)
        handed->m_link->serverAnswersLater();
}

bool DemoHandedSocket::clientPresent(QTcpSocket* socket)
{
    if (auto* handed = qobject_cast<DemoHandedSocket*>(socket))
        return handed->m_link && handed->m_link->clientPresent();
    // For any other socket, its own state answers.
    return socket->state() == ConnectedState;
}

qint64 DemoHandedSocket::bytesAvailable() const
{
    // The guard treats any count above zero once a request is whole as the server leaving part of
    // it unread.
    return QIODevice::bytesAvailable() + (m_unread.size() - m_readAt);
}

qint64 DemoHandedSocket::bytesToWrite() const
{
    return m_link ? m_link->unsentBytes() : 0;
}

void DemoHandedSocket::disconnectFromHost()
{
    if (state() == UnconnectedState)
        return;
    // The Link is detached and the state set before serverClosed runs, so the guard's own end() on
    // this socket finds it unconnected and returns at once.
    Link* link = std::exchange(m_link, nullptr);
    becomeUnconnected();
    if (link)
        link->serverClosed();
}

qint64 DemoHandedSocket::readData(char* data, qint64 maxSize)
{
    const qint64 count = std::min<qint64>(maxSize, m_unread.size() - m_readAt);
    // While connected, 0 means nothing yet; after the end, -1 reports end of input.
    if (count == 0)
        return state() == ConnectedState ? 0 : -1;
    std::memcpy(data, m_unread.constData() + m_readAt, size_t(count));
    m_readAt += count;
    return count;
}

qint64 DemoHandedSocket::skipData(qint64 maxSize)
{
    // QAbstractSocket's own finds no socket engine here and reports the end; the plain
    // device's skips by reading what was handed.
    return QIODevice::skipData(maxSize);
}

qint64 DemoHandedSocket::writeData(const char* data, qint64 size)
{
    if (state() != ConnectedState || !m_link)
        return -1;
    m_link->serverWrote(QByteArrayView(data, size));
    return size;
}

void DemoHandedSocket::becomeUnconnected()
{
    if (state() == UnconnectedState)
        return;
    // Bytes still unread are dropped, then state, end of reading and disconnection are signalled
    // in that order.
    m_unread.clear();
    m_readAt = 0;
    setSocketState(UnconnectedState);
    emit stateChanged(UnconnectedState);
    emit readChannelFinished();
    emit disconnected();
}
