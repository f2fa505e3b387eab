#include "platform/net/UrlHandover.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// Only the user running this instance may hand it anything.
bool peerIsThisUser(const QLocalSocket* socket)
{
#ifdef Q_OS_LINUX
    ucred peer {};
    socklen_t size = sizeof peer;
    const int fd = int(socket->socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::getuid();
#else
    Q_UNUSED(socket);
    return true; // the owner-only socket file is the guard there
#endif
}

} // namespace

bool UrlHandover::isAnswered(const QString& socketPath)
{
    // The kernel accepts for a listening server even while its app is busy.
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    const bool answered = probe.waitForConnected(kTimeoutMs);
    probe.abort();
    return answered;
}

UrlHandover::UrlHandover(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{ }

UrlHandover::~UrlHandover() = default;

bool UrlHandover::listen()
{
    if (m_server && m_server->isListening())
        return true;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &UrlHandover::accept);
    }
    // A socket a live instance still answers on is its own: it is never replaced (a
    // start that cannot take it has no business here). A file left behind by an
    // instance that did not end cleanly is.
    if (isAnswered(m_socketPath))
        return false;
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

bool UrlHandover::isListening() const
{
    return m_server && m_server->isListening();
}

void UrlHandover::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A peer that never finishes its line is not kept waiting for.
        QTimer::singleShot(kTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void UrlHandover::read(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxBytes)
            socket->abort();
        return;
    }
    // One whole line: a longer one is refused, never cut to a shorter URL.
    const QByteArray raw = socket->readLine(kMaxBytes + 2);
    const QByteArray line = raw.trimmed();
    const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
    const bool taken = raw.endsWith('\n') && raw.size() <= kMaxBytes + 1 && !line.isEmpty()
        && url.isValid() && !url.isRelative();
    socket->write(taken ? "ok\n" : "refused\n");
    socket->flush();
    socket->disconnectFromServer();
    if (taken)
        emit urlReceived(url);
}

UrlHandover::Delivery UrlHandover::deliver(
    const QString& socketPath, const QUrl& url, int timeoutMs)
{
    const QByteArray line = url.toEncoded();
    if (line.isEmpty() || line.size() > kMaxBytes || line.contains('\n'))
        return Delivery::Failed;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        const QLocalSocket::LocalSocketError error = socket.error();
        return error == QLocalSocket::ServerNotFoundError
                || error == QLocalSocket::ConnectionRefusedError
            ? Delivery::NoListener
            : Delivery::Failed;
    }
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return Delivery::Failed;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return Delivery::Failed;
    }
    return socket.readLine().trimmed() == "ok" ? Delivery::Taken : Delivery::Failed;
}

bool UrlHandover::handOver(const QString& socketPath, const QUrl& url, int timeoutMs)
{
    return deliver(socketPath, url, timeoutMs) == Delivery::Taken;
}

bool UrlHandover::handOverToStartingInstance(
    const QString& socketPath, const QUrl& url, int patientMs)
{
    const QDeadlineTimer deadline(patientMs);
    for (;;) {
        const int leftMs = int(qMax<qint64>(1, deadline.remainingTime()));
        const Delivery delivery = deliver(socketPath, url, leftMs);
        // An instance that answered and did not take it will not take it later.
        if (delivery != Delivery::NoListener)
            return delivery == Delivery::Taken;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kRetryMs);
    }
}
