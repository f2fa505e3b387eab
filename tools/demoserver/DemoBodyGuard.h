#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <optional>

// The listening socket of the demo server. Each connection's bytes are looked at
// before the HTTP server reads them: a request whose head announces a body past
// kMaxBodyBytes is answered 413 and its connection closed at once, so not one byte of
// that body is read or kept (a 100 MB upload no longer fills the server's memory).
class DemoBodyGuard final : public QTcpServer
{
    Q_OBJECT

public:
    /// A picture upload (4 MB, in base64 within JSON) and then some.
    static constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;

    explicit DemoBodyGuard(QObject* parent = nullptr);

    /// The body length a request head announces (the bytes of a request up to its
    /// blank line, or the start of them); nothing when it names none, or not yet.
    [[nodiscard]] static std::optional<qint64> announcedLength(const QByteArray& head);

    // What one connection's next batch of bytes is read with: the unfinished last line
    // of the bytes the HTTP server has already taken, so that a head cut inside its
    // Content-Length line is still read whole.
    class Carry
    {
    public:
        [[nodiscard]] std::optional<qint64> lengthWith(const QByteArray& batch) const
        {
            return announcedLength(m_line + batch);
        }
        /// The server took all of `batch`.
        void taken(const QByteArray& batch);
        /// The server left bytes unread: they come again in the next batch.
        void left() { m_line.clear(); }

    private:
        QByteArray m_line;
    };

protected:
    void incomingConnection(qintptr descriptor) override;
};
