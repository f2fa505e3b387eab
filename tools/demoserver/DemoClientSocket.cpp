/*
 * Wraps a connected TCP descriptor with two Qt socket notifiers. The read notifier raises
 * readable() and then stays off until read() finds the socket empty. The write notifier is on only
 * while the buffer holds unsent bytes, and writeSome() drains that buffer with non-blocking sends.
 * afterSent() runs after each drain and whenever shutDownWhenSent() or closeWhenSent() is called,
 * so a pending half-close or close happens as soon as nothing is left to send. abort() is the only
 * place the descriptor is closed before destruction.
 */
#include "tools/demoserver/DemoClientSocket.h"

#include <QSocketNotifier>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

namespace {

// What one read takes from the kernel at most.
constexpr qint64 kReadPiece = 64 * 1024;

// The address and port of one end, as getsockname or getpeername gives it.
template <typename Get> std::pair<QHostAddress, quint16> endOf(qintptr descriptor, Get get)
{
    // sockaddr_storage is large enough for an IPv4 or IPv6 address; if the call fails, the result
    // is a null address with port 0.
    sockaddr_storage address {};
    socklen_t size = sizeof(address);
    if (get(int(descriptor), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return {};
    quint16 port = 0;
    // Families other than IPv4 and IPv6 leave the port at 0.
    if (address.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    else if (address.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return { QHostAddress(reinterpret_cast<const sockaddr*>(&address)), port };
}

} // namespace

DemoClientSocket::DemoClientSocket(qintptr descriptor, QObject* parent)
    : QObject(parent)
    , m_descriptor(descriptor)
{
    // Both ends are read once, here, so they can still be reported after abort() has closed the
    // descriptor.
    std::tie(m_peer, m_peerPort) = endOf(descriptor, ::getpeername);
    std::tie(m_local, m_localPort) = endOf(descriptor, ::getsockname);
    m_readNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    m_writeNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, this);
    // An empty buffer on a writable socket would fire this notifier without pause, so write()
    // turns it on only when there is something to send.
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, [this] {
        // Said again once read() has taken what there is.
        m_readNotifier->setEnabled(false);
        emit readable();
    });
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &DemoClientSocket::writeSome);
}

DemoClientSocket::~DemoClientSocket()
{
    delete m_readNotifier;
    delete m_writeNotifier;
    if (m_descriptor >= 0)
        ::close(int(m_descriptor));
}

QByteArray DemoClientSocket::read(qint64 most)
{
    if (!isOpen() || m_ended || most <= 0)
        return {};
    // One 64 KiB buffer per thread; its bytes are copied into the returned array before the next
    // call can reuse it.
    static thread_local char piece[kReadPiece];
    const ssize_t count
        = ::recv(int(m_descriptor), piece, size_t(std::min(most, kReadPiece)), MSG_DONTWAIT);
    if (count > 0)
        return QByteArray(piece, qsizetype(count));
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        m_readNotifier->setEnabled(true);
        return {};
    }
    // The client's end of sending; or the connection broke, and nothing more goes either.
    m_ended = true;
    m_readNotifier->setEnabled(false);
    if (count < 0)
        abort();
    return {};
}

bool DemoClientSocket::stands()
{
    if (!isOpen())
        return false;
    // The client's end of sending shows even behind bytes it sent before, unread here; a
    // reset shows as an error or a hang-up.
    pollfd entry { int(m_descriptor), POLLRDHUP, 0 };
    const int ready = ::poll(&entry, 1, 0);
    if (!m_ended && (ready == 0 || (ready < 0 && errno == EINTR)))
        return true;
    abort();
    return false;
}

void DemoClientSocket::write(QByteArrayView bytes)
{
    if (!isOpen() || bytes.isEmpty())
        return;
    // Drops the part already sent once it is over 64 KiB and more than half the buffer. For
    // example, with 100000 bytes queued and 70000 sent, both tests hold, so those 70000 are
    // removed and m_outAt returns to 0.
    if (m_outAt > kReadPiece && m_outAt * 2 > m_out.size()) {
        m_out.remove(0, m_outAt);
        m_outAt = 0;
    }
    m_out.append(bytes);
    m_writeNotifier->setEnabled(true);
}

void DemoClientSocket::shutDownWhenSent()
{
    m_shutDownWhenSent = true;
    // Called at once, so a buffer that is already empty shuts down or closes right away.
    afterSent();
}

void DemoClientSocket::closeWhenSent()
{
    m_closeWhenSent = true;
    afterSent();
}

void DemoClientSocket::abort()
{
    if (!isOpen())
        return;
    // Later: this may run within a notifier's own signal.
    for (QSocketNotifier* notifier : { m_readNotifier, m_writeNotifier }) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    // Nulled so the destructor's delete does nothing to them.
    m_readNotifier = m_writeNotifier = nullptr;
    ::close(int(m_descriptor));
    m_descriptor = -1;
    m_ended = true;
    m_out.clear();
    m_outAt = 0;
    emit closed();
}

void DemoClientSocket::writeSome()
{
    // MSG_NOSIGNAL turns a broken connection into an EPIPE error that aborts, instead of a
    // SIGPIPE.
    const ssize_t count = ::send(int(m_descriptor), m_out.constData() + m_outAt,
        size_t(m_out.size() - m_outAt), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (count < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            abort();
        return;
    }
    m_outAt += count;
    if (bytesToWrite() == 0) {
        m_out.clear();
        m_outAt = 0;
        m_writeNotifier->setEnabled(false);
    }
    // wrote() is emitted before afterSent(), which may close the connection and emit closed().
    emit wrote(count);
    afterSent();
}

void DemoClientSocket::afterSent()
{
    if (!isOpen() || bytesToWrite() > 0)
        return;
    // A close request takes precedence over a shutdown request; m_shutDown makes sure the write
    // side is shut only once.
    if (m_closeWhenSent) {
        abort();
    } else if (m_shutDownWhenSent && !m_shutDown) {
        m_shutDown = true;
        ::shutdown(int(m_descriptor), SHUT_WR);
    }
}
