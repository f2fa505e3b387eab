#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QObject>

class QSocketNotifier;

// A client's TCP connection on its own descriptor, read only when asked and written from
// a buffer of its own. The client's end of sending is a half-close here, not the end of
// the connection: what is still to be written goes out all the same (a QTcpSocket drops
// it). readable() is said once, and again only after read() found nothing more.
class DemoClientSocket final : public QObject
{
    Q_OBJECT

public:
    /// Takes `descriptor`, a connected TCP socket.
    DemoClientSocket(qintptr descriptor, QObject* parent);
    ~DemoClientSocket() override;

    [[nodiscard]] bool isOpen() const { return m_descriptor >= 0; }
    /// The client has sent all it will send (or the connection broke).
    [[nodiscard]] bool ended() const { return m_ended; }
    [[nodiscard]] QHostAddress peerAddress() const { return m_peer; }
    [[nodiscard]] quint16 peerPort() const { return m_peerPort; }
    [[nodiscard]] QHostAddress localAddress() const { return m_local; }
    [[nodiscard]] quint16 localPort() const { return m_localPort; }

    /// Up to `most` bytes that have come; empty when none have (yet, or ever: ended()).
    [[nodiscard]] QByteArray read(qint64 most);
    /// Whether the client is still there to be answered, looked at now without reading:
    /// false once the connection is closed or broke (a reset), or the client has ended its
    /// sending (a request that timed out, an aborted one, a killed app all close so),
    /// after which it is closed here too.
    [[nodiscard]] bool stands();
    /// Queues `bytes`; they go out as the client takes them.
    void write(QByteArrayView bytes);
    [[nodiscard]] qint64 bytesToWrite() const { return m_out.size() - m_outAt; }
    /// Once all is written: closes the sending side and goes on reading (refusals).
    void shutDownWhenSent();
    /// Once all is written: closes.
    void closeWhenSent();
    /// Closes now, whatever is left to write.
    void abort();

signals:
    void readable();
    /// `bytes` more went out.
    void wrote(qint64 bytes);
    /// The descriptor is closed (once).
    void closed();

private:
    void writeSome();
    void afterSent();

    qintptr m_descriptor = -1;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QHostAddress m_peer;
    QHostAddress m_local;
    QByteArray m_out;
    qsizetype m_outAt = 0;
    quint16 m_peerPort = 0;
    quint16 m_localPort = 0;
    bool m_ended = false;
    bool m_shutDownWhenSent = false;
    bool m_closeWhenSent = false;
    bool m_shutDown = false;
};
