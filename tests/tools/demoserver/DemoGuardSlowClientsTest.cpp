// Slow clients do not lock others out: at the cap, connections that have not finished a
// head make room, oldest first; bodies share one budget and have a time in all; and the
// log keeps what a target's user part says to itself.
#include "DemoGuardedServerFixture.h"
#include "platform/kit/FakeClock.h"

#include <vector>

namespace {

constexpr int kCap = 4;
constexpr qint64 kBody = 40 * 1024;

const QByteArray kAnonymity = "POST /api/anonymities.cn.json HTTP/1.1\r\nHost: h\r\n"
                              "Content-Length: 16\r\n\r\n{\"anonymity\":{}}";

// The head of a POST whose body is `length` bytes.
QByteArray postHead(qint64 length)
{
    return "POST /api/anonymities.cn.json HTTP/1.1\r\nHost: h\r\nContent-Length: "
        + QByteArray::number(length) + "\r\n\r\n";
}

class DemoGuardSlowClientsTest : public DemoGuardedServerFixture
{
protected:
    DemoGuardLimits guardLimits() const override
    {
        DemoGuardLimits limits;
        limits.maxConnections = kCap;
        limits.maxBodyBytes = kBody;
        limits.maxBodiesBytes = 2 * kBody + kBody / 2;
        return limits;
    }

    bool served(QTcpSocket& socket, const QByteArray& request)
    {
        send(socket, request, request.size());
        return received(socket, 1).startsWith("HTTP/1.1 200");
    }

    // A connection that has sent `bytes` and waits; once the guard has read them.
    std::unique_ptr<QTcpSocket> waiting(const QByteArray& bytes)
    {
        auto socket = connectRaw();
        send(*socket, bytes, bytes.size());
        return socket;
    }

    static bool closed(QTcpSocket& socket)
    {
        return QTest::qWaitFor(
            [&] {
                socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            5000);
    }
};

TEST_F(DemoGuardSlowClientsTest, AtTheCapUnfinishedHeadsMakeRoomOldestFirst)
{
    FakeClock clock;
    std::vector<std::unique_ptr<QTcpSocket>> heads;
    for (int i = 0; i < kCap; ++i) {
        heads.push_back(waiting("POST /api/sessions.cn.json HTTP/1.1\r\nX-Slow: "));
        clock.advance(1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_guard->openConnections() == kCap; }, 5000));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto normal = connectRaw();
        EXPECT_TRUE(served(*normal, kAnonymity));
        EXPECT_TRUE(closed(*heads[i])) << "the oldest head made room";
        EXPECT_EQ(heads[i + 1]->state(), QAbstractSocket::ConnectedState);
    }
    EXPECT_LE(m_guard->openConnections(), kCap);
}

TEST_F(DemoGuardSlowClientsTest, AtTheCapWithNoHeadToDropANewConnectionIsClosed)
{
    // Bodies under way, none of them a head.
    std::vector<std::unique_ptr<QTcpSocket>> bodies;
    for (int i = 0; i < kCap; ++i)
        bodies.push_back(waiting(postHead(16) + "{\"an"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_guard->openConnections() == kCap; }, 5000));
    const auto extra = connectRaw();
    EXPECT_TRUE(answeredAndClosed(*extra, {}));
    for (const auto& body : bodies)
        EXPECT_EQ(body->state(), QAbstractSocket::ConnectedState);
}

TEST_F(DemoGuardSlowClientsTest, BodiesHeldAtOnceShareOneBudget)
{
    const QByteArray most(kBody - 1, 'x');
    // Two stalled bodies just short of the cap hold most of the budget between them.
    const auto first = waiting(postHead(kBody) + most);
    const auto second = waiting(postHead(kBody) + most);
    const auto third = connectRaw();
    send(*third, postHead(kBody) + most, 4096);
    EXPECT_TRUE(answeredAndClosed(*third, "HTTP/1.1 503"));
    EXPECT_EQ(m_log, QList<QByteArray> { "POST /api/anonymities.cn.json -> 503" });
    // One ended (refused: it is no JSON), its share is free again.
    send(*first, "x", 1);
    EXPECT_TRUE(received(*first, 1).startsWith("HTTP/1.1 400"));
    const auto fourth = connectRaw();
    send(*fourth, postHead(kBody) + most, 4096);
    EXPECT_EQ(fourth->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(m_log.size(), 2) << m_log.join('\n').toStdString();
}

TEST_F(DemoGuardSlowClientsTest, ABodyHasATimeInAllHoweverItTrickles)
{
    FakeClock clock;
    const DemoGuardLimits limits = guardLimits();
    const auto socket = waiting(postHead(kBody) + "{");
    int waited = 0;
    while (waited + limits.bodyStallMs / 2 < limits.bodyMs) {
        clock.advance(limits.bodyStallMs / 2);
        waited += limits.bodyStallMs / 2;
        send(*socket, "x", 1);
    }
    ASSERT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(m_log.isEmpty());
    clock.advance(limits.bodyMs - waited);
    EXPECT_EQ(m_log, QList<QByteArray> { "POST /api/anonymities.cn.json -> 408" });
    EXPECT_TRUE(answeredAndClosed(*socket, "HTTP/1.1 408 Request Timeout"));
}

TEST_F(DemoGuardSlowClientsTest, ATargetsUserAndPasswordStayOutOfTheLog)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        QByteArray line;
    } cases[] = {
        { "answered", "GET http://user:pw@h/api/nowhere.cn.json?session=s HTTP/1.1\r\n\r\n",
            "GET /api/nowhere.cn.json -> 404" },
        { "refused",
            "POST https://user:pw@h/api/x?session=s HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n",
            "POST /api/x -> 413" },
        { "no path", "GET http://user:pw@h HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n",
            "GET / -> 413" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        const auto socket = connectRaw();
        send(*socket, c.bytes, c.bytes.size());
        static_cast<void>(received(*socket, 1));
        EXPECT_EQ(m_log, QList<QByteArray> { c.line });
    }
}

} // namespace
