#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTcpSocket>

class DemoClientSocket;

// The socket the HTTP server reads a guarded connection from. It has no descriptor of
// its own: it holds only what the guard hands it, and what the server writes goes to
// the guard's Link, which sends it on to the client. To the server it is a connected
// TCP socket with the client's addresses.
class DemoHandedSocket final : public QTcpSocket
{
    Q_OBJECT

public:
    // What the server does with the connection, told to the guard.
    class Link
    {
    public:
        virtual ~Link() = default;
        virtual void serverWrote(QByteArrayView bytes) = 0;
        virtual void serverClosed() = 0;
        virtual void serverAnswersLater() = 0;
        [[nodiscard]] virtual qint64 unsentBytes() const = 0;
        /// Whether the client is still there to be answered.
        [[nodiscard]] virtual bool clientPresent() = 0;
    };

    DemoHandedSocket(Link& link, const DemoClientSocket& client, QObject* parent);
    ~DemoHandedSocket() override;

    /// Gives the server `bytes` to read, now.
    void hand(const QByteArray& bytes);
    /// The guard ended the connection: the server is told it is gone, and nothing it
    /// does with the socket reaches the Link any more.
    void end();

    /// Said by the server of a request it answers later and then closes the connection
    /// (a reply that waits, a trickled one): the guard reads no request meanwhile. No-op
    /// on another socket.
    static void answerLater(QTcpSocket* socket);
    /// Whether the client of `socket` is still there to be answered: asked of the guard
    /// for a handed socket (a client gone meanwhile is closed then), else the socket's
    /// own state.
    [[nodiscard]] static bool clientPresent(QTcpSocket* socket);

    [[nodiscard]] qint64 bytesAvailable() const override;
    [[nodiscard]] qint64 bytesToWrite() const override;
    void disconnectFromHost() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 skipData(qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void becomeUnconnected();

    Link* m_link;
    QByteArray m_unread;
    qsizetype m_readAt = 0;
};
