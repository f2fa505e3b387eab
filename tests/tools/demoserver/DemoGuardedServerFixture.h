#pragma once

// The demo's HTTP server behind its guard on a free loopback port, and raw sockets to
// talk to it byte by byte.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoBodyGuard.h"
#include "tools/demoserver/DemoHttpServer.h"

#include <QTcpSocket>
#include <QTest>
#include <memory>

// One response that came whole: its status line and body.
struct GuardedResponse
{
    QByteArray status;
    QByteArray body;
};

// The responses `bytes` hold whole, in order.
inline QList<GuardedResponse> wholeResponses(const QByteArray& bytes)
{
    QList<GuardedResponse> list;
    qsizetype at = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n\r\n", at);
        if (end < 0)
            break;
        const QByteArray head = bytes.mid(at, end - at);
        qint64 length = 0;
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (bytes.size() < end + 4 + length)
            break;
        list.append({ head.left(head.indexOf('\r')), bytes.mid(end + 4, length) });
        at = end + 4 + length;
    }
    return list;
}

// A body in chunks of at most 40 bytes, its lines ending in `end`.
inline QByteArray inChunks(const QByteArray& body, const QByteArray& end)
{
    QByteArray chunks;
    for (qsizetype at = 0; at < body.size(); at += 40) {
        const QByteArray chunk = body.mid(at, 40);
        chunks += QByteArray::number(chunk.size(), 16) + end + chunk + end;
    }
    return chunks + "0" + end + end;
}

class DemoGuardedServerFixture : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_server = std::make_unique<DemoHttpServer>(*m_api);
        m_server->setLog([this](const QByteArray& line) { m_log.append(line); });
        m_port = m_server->listenLoopback(0, guardLimits());
        ASSERT_NE(m_port, 0);
        m_guard = qobject_cast<DemoBodyGuard*>(m_server->servers().value(0));
        ASSERT_TRUE(m_guard);
    }

    // The guard's limits in this suite.
    virtual DemoGuardLimits guardLimits() const { return {}; }

    std::unique_ptr<QTcpSocket> connectRaw()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, m_port);
        EXPECT_TRUE(socket->waitForConnected(5000));
        return socket;
    }

    // Sends `bytes` in pieces of `piece`, each once the guard has read the last (or the
    // server has answered or closed, after which the guard reads no more at once).
    void send(QTcpSocket& socket, const QByteArray& bytes, qsizetype piece)
    {
        for (qsizetype at = 0;
             at < bytes.size() && socket.state() == QAbstractSocket::ConnectedState; at += piece) {
            const qint64 read = m_guard->bytesRead();
            const QByteArray part = bytes.mid(at, piece);
            socket.write(part);
            static_cast<void>(QTest::qWaitFor(
                [&] {
                    return m_guard->bytesRead() >= read + part.size() || socket.bytesAvailable() > 0
                        || socket.state() != QAbstractSocket::ConnectedState;
                },
                5000));
        }
    }

    // What came back on `socket` once `count` responses are whole, or it closed.
    static QByteArray received(QTcpSocket& socket, int count)
    {
        QByteArray bytes;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                bytes += socket.readAll();
                return wholeResponses(bytes).size() >= count
                    || socket.state() == QAbstractSocket::UnconnectedState;
            },
            10000));
        return bytes + socket.readAll();
    }

    // Whether the server closed `socket` after saying `status` (the start of a status
    // line), or nothing more when that is empty.
    static ::testing::AssertionResult answeredAndClosed(
        QTcpSocket& socket, const QByteArray& status)
    {
        QByteArray said;
        const bool closed = QTest::qWaitFor(
            [&] {
                said += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            5000);
        said += socket.readAll();
        if (!closed)
            return ::testing::AssertionFailure() << "still open, after " << said.toStdString();
        if (status.isEmpty() ? !said.isEmpty() : !said.startsWith(status))
            return ::testing::AssertionFailure() << "said " << said.left(300).toStdString();
        return ::testing::AssertionSuccess();
    }

    QByteArray signIn() const
    {
        return signInBody(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    std::unique_ptr<DemoHttpServer> m_server;
    DemoBodyGuard* m_guard = nullptr;
    quint16 m_port = 0;
    QList<QByteArray> m_log;
};
