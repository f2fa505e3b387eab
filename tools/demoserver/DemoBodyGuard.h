#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTcpServer>
#include <optional>

// The listening socket of the demo server. Each connection's bytes are looked at
// before the HTTP server reads them, and its requests followed through their framing:
// a head past kMaxHeadBytes is answered 431, a body past kMaxBodyBytes 413 (announced
// by its head, or counted as its chunks come), bad chunk framing 400, a head that
// frames its body more than one way (Transfer-Encoding twice or beside a
// Content-Length, Content-Lengths that differ, a blank before a header's colon) 400
// before any of the body is read, and the connection closed then. Qt's HTTP server keeps a request
// whole until it has all of it, so what it is not given is never held (a 300 MB chunked upload
// stops at the cap).
class DemoBodyGuard final : public QTcpServer
{
    Q_OBJECT

public:
    /// A picture upload (4 MB, in base64 within JSON) and then some.
    static constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;
    /// Below what the HTTP server's own parser takes, so that the guard answers first.
    static constexpr qint64 kMaxHeadBytes = 32 * 1024;

    explicit DemoBodyGuard(QObject* parent = nullptr);

    /// The body length a request head announces (the bytes of a request up to its
    /// blank line, or the start of them); nothing when it names none, or not yet.
    [[nodiscard]] static std::optional<qint64> announcedLength(const QByteArray& head);
    /// Whether a whole head sends its body in chunks.
    [[nodiscard]] static bool isChunked(const QByteArray& head);

    // One connection's requests, followed batch by batch as they arrive: where each
    // head ends and how long its body runs, without keeping more than a head.
    class Framing
    {
    public:
        /// What the bytes so far amount to: 0 while they are fine, else the status
        /// the request is refused with.
        [[nodiscard]] int feed(QByteArrayView batch);

    private:
        enum class Part { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer };

        int endHead();
        int endChunkSize();

        Part m_part = Part::Head;
        QByteArray m_head; // the head, the chunk-size line or the trailer read so far
        qint64 m_left = 0; // of the body or the chunk
        qint64 m_body = 0; // of this request's chunks so far
    };

protected:
    void incomingConnection(qintptr descriptor) override;
};
