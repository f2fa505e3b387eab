/*
 * solidPng renders a solid-colour image into PNG bytes in memory, pngReply wraps those bytes in a
 * fake-server reply with an image/png type and an optional delay, and ImageServer registers every
 * route once in its constructor, so the routes stay fixed for its lifetime. Tests build full
 * addresses with url() against the server's origin and check how often a path was fetched with
 * count().
 */
#pragma once

#include "tools/fakeserver/FakeServer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

// A loopback image server for tests of network images: "/img/{red,green,blue}.png" are
// 8 x 6 PNGs of that colour, "/img/big.png" a 64 x 64 yellow one, "/slow/{red,blue}.png"
// answer after 400 ms, "/hang.png" never answers, "/missing.png" is 404 and "/text.png"
// is not an image.
inline QByteArray solidPng(const QColor& colour, QSize size = QSize(8, 6))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, so once save returns, the PNG is in the array that is
    // returned.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline FakeServerReply pngReply(const QColor& colour, int delayMs = 0, QSize size = QSize(8, 6))
{
    FakeServerReply reply;
    reply.body = solidPng(colour, size);
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/png")));
    reply.delayMs = delayMs;
    return reply;
}

class ImageServer
{
public:
    ImageServer()
    {
        // EXPECT rather than ASSERT: a failed listen marks the test as failed, but the routes are
        // still added.
        EXPECT_TRUE(m_server.listen());
        m_server.route("GET", QStringLiteral("/img/red.png"), pngReply(Qt::red));
        m_server.route("GET", QStringLiteral("/img/blue.png"), pngReply(Qt::blue));
        m_server.route("GET", QStringLiteral("/img/green.png"), pngReply(Qt::green));
        m_server.route(
            "GET", QStringLiteral("/img/big.png"), pngReply(Qt::yellow, 0, QSize(64, 64)));
        m_server.route("GET", QStringLiteral("/slow/red.png"), pngReply(Qt::red, 400));
        m_server.route("GET", QStringLiteral("/slow/blue.png"), pngReply(Qt::blue, 400));
        FakeServerReply hang;
        hang.hang = true;
        m_server.route("GET", QStringLiteral("/hang.png"), hang);
        m_server.route("GET", QStringLiteral("/missing.png"), FakeServerReply::json("{}", 404));
        FakeServerReply text;
        text.body = "not an image";
        text.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
        m_server.route("GET", QStringLiteral("/text.png"), text);
    }

    [[nodiscard]] QString url(const QString& path) const { return m_server.origin() + path; }
    // Counts every recorded request of any method whose path matches exactly, so two fetches of
    // /img/red.png and one of /img/blue.png give 2 for the red path.
    [[nodiscard]] qsizetype count(const QString& path) const
    {
        qsizetype n = 0;
        for (const FakeServerRequest& request : m_server.requests()) {
            if (request.path == path)
                ++n;
        }
        return n;
    }
    FakeServer& server() { return m_server; }

private:
    FakeServer m_server;
};
