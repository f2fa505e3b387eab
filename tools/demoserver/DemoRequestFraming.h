#pragma once

#include "tools/demoserver/DemoBodyBudget.h"
#include "tools/demoserver/DemoGuardLimits.h"
#include "tools/demoserver/DemoHead.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

// One connection's requests, followed batch by batch as they arrive, and what the HTTP
// server is given of them: each head once it is whole, written again (DemoHead), then
// its body as framed here, chunks written again as "size\r\ndata\r\n" (extensions and
// trailers left out). Nothing is kept but a head or a line, so what the server holds is
// what it was handed. A head past the cap is 431, a body past it 413 (announced, or
// counted as its chunks come), bad chunk framing 400. A body takes its announced length
// (or each chunk as it comes) from the shared budget until the request ends: 503 when
// it is not left.
class DemoRequestFraming final
{
public:
    explicit DemoRequestFraming(
        const DemoGuardLimits& limits = {}, std::shared_ptr<DemoBodyBudget> budget = {});
    ~DemoRequestFraming();
    DemoRequestFraming(const DemoRequestFraming&) = delete;
    DemoRequestFraming& operator=(const DemoRequestFraming&) = delete;

    // Where the connection is: between requests, in a head, or in a body.
    enum class State { Between, Head, Body };

    struct Step
    {
        qsizetype taken = 0; // of the bytes fed
        int status = 0; // the status the request is refused with, or 0
        bool ended = false; // a request ended with the last byte taken
        bool head = false; // a head ended among the bytes taken
    };

    /// Reads `bytes` up to the end of the request under way (the rest is for the next
    /// call, once this one is answered) and appends to `out` what the server is to read.
    Step feed(QByteArrayView bytes, QByteArray& out);

    /// The request under way goes no further: its share of the budget is given back.
    void abandon();

    [[nodiscard]] State state() const;
    /// The last head read.
    [[nodiscard]] const DemoHead& head() const { return m_read; }
    /// The request under way for the log: "METHOD /path", "-" for what is not known.
    [[nodiscard]] QByteArray logged() const { return m_requestLine.logged(); }
    /// The method of the request under way; empty when it is not known.
    [[nodiscard]] const QByteArray& method() const { return m_requestLine.method; }

private:
    enum class Part { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer };

    int endLine(QByteArray& out, Step& step);
    int endHead(QByteArray& out, Step& step);
    int endChunkSize(QByteArray& out);
    void endRequest(bool& ended);
    [[nodiscard]] bool takeBudget(qint64 bytes);

    DemoGuardLimits m_limits;
    std::shared_ptr<DemoBodyBudget> m_budget;
    qint64 m_taken = 0; // of the budget, by this request
    Part m_part = Part::Head;
    QByteArray m_line; // the head, the chunk-size line or the trailer read so far
    DemoHead m_read;
    DemoHead::Line m_requestLine;
    qint64 m_left = 0; // of the body or the chunk
    qint64 m_body = 0; // of this request's chunks so far
};
