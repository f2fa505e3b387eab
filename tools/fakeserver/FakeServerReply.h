#pragma once

#include "tools/fakeserver/FakeServerGate.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>

// What the fake server answers to one request. Besides plain replies it can
// misbehave on purpose: answer late or when a test says so, never answer, drop the
// connection, lie about the body's length or leave the length out.
struct FakeServerReply
{
    int status = 200;
    QByteArray body;
    // Extra headers. Content-Type defaults to JSON when a body is sent.
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    // Answer only once this gate is open (then after delayMs); never while it stays shut.
    QPointer<FakeServerGate> heldBy;
    // Keep the connection open and never answer.
    bool hang = false;
    // Close the connection without a reply.
    bool dropConnection = false;
    // Announce this Content-Length instead of the body's real size.
    qint64 announcedLength = -1;
    // Send no Content-Length; the body ends when the server closes the connection.
    bool omitContentLength = false;

    [[nodiscard]] static FakeServerReply json(const QByteArray& body, int status = 200)
    {
        FakeServerReply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    }

    // The server's error body {"error":{"@code":N}}.
    [[nodiscard]] static FakeServerReply error(int status, int subCode)
    {
        return json("{\"error\":{\"@code\":" + QByteArray::number(subCode) + "}}", status);
    }
};
