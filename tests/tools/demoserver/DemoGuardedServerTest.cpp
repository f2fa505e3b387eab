// The guard in front of the demo's HTTP server, through real sockets: what reaches the
// server of requests a reader could take two ways, the time limits (on a fake clock),
// the cap on connections, and the guard's refusals in the request log.
#include "DemoGuardedServerFixture.h"
#include "platform/kit/FakeClock.h"

#include <vector>

namespace {

using DemoGuardedServerTest = DemoGuardedServerFixture;

// Each case goes out whole, then in pieces of 7 bytes, then byte by byte, so every cut through a
// head or a chunk's framing reaches the guard. All three ways must give the same statuses, the
// same session flag and the same open or closed connection.
TEST_F(DemoGuardedServerTest, ReadsEachRequestOnceWholeInPiecesAndByteByByte)
{
    const QByteArray anonymity = R"({"anonymity":{}})";
    const QByteArray signInHead = "POST /api/sessions.cn.json HTTP/1.1\r\nHost: h\r\n"
                                  "Content-Type: application/json\r\n";
    // A complete sign-in with its own Content-Length of signIn().size(). Where it sits inside
    // another request's body, it must never be answered as a request.
    const QByteArray hidden = signInHead + "Content-Length: " + QByteArray::number(signIn().size())
        + "\r\n\r\n" + signIn();
    const struct
    {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> statuses;
        bool session; // a sign-in got one
        // Whether the server must close the connection after its answer instead of keeping it open
        // for a next request.
        bool closed;
    } cases[] = {
        { "LF line ends",
            "POST /api/anonymities.cn.json HTTP/1.1\nHost: h\nContent-Length: "
                + QByteArray::number(anonymity.size()) + "\n\n" + anonymity,
            { "HTTP/1.1 200 OK" }, false, false },
        { "LF line ends, a chunked sign-in",
            "POST /api/sessions.cn.json HTTP/1.1\nHost: h\nTransfer-Encoding: chunked\n\n"
                + inChunks(signIn(), "\n"),
            { "HTTP/1.1 200 OK" }, true, false },
        { "LF line ends, a sign-in in chunks after identity",
            "POST /api/sessions.cn.json HTTP/1.1\nHost: h\nTransfer-Encoding: identity\n"
            "Transfer-Encoding: chunked\n\n"
                + inChunks(signIn(), "\n"),
            { "HTTP/1.1 400 Bad Request" }, false, true },
        { "chunked folded onto the coding's name",
            signInHead + "Transfer-Encoding:\r\n chunked\r\n\r\n" + inChunks(signIn(), "\r\n"),
            { "HTTP/1.1 400 Bad Request" }, false, true },
        { "chunked folded onto identity",
            signInHead + "Transfer-Encoding: identity\r\n ,chunked\r\n\r\n"
                + inChunks(signIn(), "\r\n"),
            { "HTTP/1.1 400 Bad Request" }, false, true },
        { "a length folded into Host, hiding a sign-in",
            "GET /api/nowhere.cn.json HTTP/1.1\r\nHost: a\r\n Content-Length: "
                + QByteArray::number(hidden.size()) + "\r\n\r\n" + hidden,
            { "HTTP/1.1 400 Bad Request" }, false, true },
        { "two requests at once, answered in turn",
            "GET /api/nowhere.cn.json HTTP/1.1\nHost: h\n\n" + hidden,
            { "HTTP/1.1 404 Not Found", "HTTP/1.1 200 OK" }, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype piece : { c.bytes.size(), qsizetype(7), qsizetype(1) }) {
            SCOPED_TRACE(piece);
            const auto socket = connectRaw();
            send(*socket, c.bytes, piece);
            // Waits for as many whole responses as the case expects, or for the close. That way
            // the two-request case reads both answers before it checks them.
            const QByteArray answer = received(*socket, int(c.statuses.size()));
            QList<QByteArray> statuses;
            bool signedIn = false;
            for (const GuardedResponse& response : wholeResponses(answer)) {
                statuses.append(response.status);
                // Set when any body carries "sessionToken". In the last case that is the second
                // response, the one for the sign-in that came after the GET.
                signedIn = signedIn || response.body.contains("sessionToken");
            }
            EXPECT_EQ(statuses, c.statuses) << answer.left(300).toStdString();
            // A sign-in gets a session only where it was a request of its own.
            EXPECT_EQ(signedIn, c.session);
            // Refused cases must end with the server closing the socket. Answered ones must stay
            // connected for keep-alive.
            if (c.closed) {
                EXPECT_TRUE(answeredAndClosed(*socket, {}));
            } else {
                EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
            }
        }
    }
}

TEST_F(DemoGuardedServerTest, AHeadThatDoesNotEndInTimeIsAnswered408AndClosed)
{
    FakeClock clock;
    const DemoGuardLimits limits;
    const auto socket = connectRaw();
    send(*socket, "POST /api/sessions.cn.json?session=s HTTP/1.1\r\nHost: h\r\n", 1024);
    // A byte now and then does not buy more time.
    for (const char byte : QByteArray("X-Slo")) {
        // One step of headMs/6 before each of the five bytes of "X-Slo". Even though each byte is
        // read, the time still counts from the head's start.
        clock.advance(limits.headMs / 6);
        send(*socket, QByteArray(1, byte), 1);
    }
    // Brings the total to headMs - 1. With headMs 6000, say, five steps of 1000 give 5000, and
    // this adds 999.
    clock.advance(limits.headMs - 5 * (limits.headMs / 6) - 1);
    EXPECT_TRUE(m_log.isEmpty());
    EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    clock.advance(1);
    // The logged line drops the "?session=s" query of the target.
    EXPECT_EQ(m_log, QList<QByteArray> { "POST /api/sessions.cn.json -> 408" });
    EXPECT_TRUE(answeredAndClosed(*socket, "HTTP/1.1 408 Request Timeout"));
}

TEST_F(DemoGuardedServerTest, ABodyThatStallsIsAnswered408AndClosed)
{
    FakeClock clock;
    const DemoGuardLimits limits;
    const auto socket = connectRaw();
    send(*socket,
        "POST /api/anonymities.cn.json HTTP/1.1\r\nHost: h\r\nContent-Length: 16\r\n\r\n{\"an",
        1024);
    // The stall timer started when "{\"an" was read. One millisecond short of bodyStallMs, the
    // request still stands.
    clock.advance(limits.bodyStallMs - 1);
    send(*socket, "onymi", 5);
    // Each piece of the body gives it the time again.
    clock.advance(limits.bodyStallMs - 1);
    EXPECT_TRUE(m_log.isEmpty());
    // Exactly bodyStallMs have passed since "onymi" arrived, though nearly twice that since the
    // head.
    clock.advance(1);
    EXPECT_EQ(m_log, QList<QByteArray> { "POST /api/anonymities.cn.json -> 408" });
    EXPECT_TRUE(answeredAndClosed(*socket, "HTTP/1.1 408 Request Timeout"));
}

TEST_F(DemoGuardedServerTest, AnIdleConnectionIsClosedWithoutAWord)
{
    FakeClock clock;
    const DemoGuardLimits limits;
    const auto silent = connectRaw();
    const auto kept = connectRaw();
    // Both connections are counted before the fake clock moves, so the idle time runs for each of
    // them from here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_guard->openConnections() == 2; }, 5000));
    // Answered, then kept alive for the next request, which does not come.
    send(*kept, "GET /api/nowhere.cn.json HTTP/1.1\r\nHost: h\r\n\r\n", 1024);
    EXPECT_TRUE(received(*kept, 1).startsWith("HTTP/1.1 404"));
    clock.advance(limits.idleMs - 1);
    EXPECT_EQ(m_guard->openConnections(), 2);
    clock.advance(1);
    // At idleMs both close together, the one that never spoke and the one kept alive after its
    // 404.
    EXPECT_EQ(m_guard->openConnections(), 0);
    EXPECT_TRUE(answeredAndClosed(*silent, {}));
    EXPECT_TRUE(answeredAndClosed(*kept, {}));
    // An idle connection is no refusal.
    EXPECT_EQ(m_log, QList<QByteArray> { "GET /api/nowhere.cn.json -> 404" });
}

TEST_F(DemoGuardedServerTest, AtTheCapANewConnectionTakesTheOldestSlowHeadsPlace)
{
    // On the fake clock, no slow head runs out of time meanwhile.
    FakeClock clock;
    const int cap = DemoGuardLimits().maxConnections;
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    // Opens cap - 1 unfinished heads, which leaves exactly one free slot for the normal request.
    for (int i = 0; i < cap - 1; ++i) {
        slow.push_back(connectRaw());
        slow.back()->write("POST /api/sessions.cn.json HTTP/1.1\r\nX-Filler: ");
        // In order: the first is the oldest.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_guard->openConnections() == i + 1; }, 5000));
    }
    const QByteArray request = "POST /api/anonymities.cn.json HTTP/1.1\r\nHost: h\r\n"
                               "Content-Length: 16\r\n\r\n{\"anonymity\":{}}";
    const auto normal = connectRaw();
    send(*normal, request, request.size());
    EXPECT_TRUE(received(*normal, 1).startsWith("HTTP/1.1 200")) << "answered beside the slow";
    // The normal connection stays open after its 200 for keep-alive, so the guard is now at the
    // cap.
    EXPECT_EQ(m_guard->openConnections(), cap);

    const auto extra = connectRaw();
    // This arrives with no slot free. The oldest unfinished head, slow.front(), is closed to make
    // room, while the newest stays.
    send(*extra, request, request.size());
    EXPECT_TRUE(received(*extra, 1).startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(answeredAndClosed(*slow.front(), {}));
    EXPECT_EQ(slow.back()->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(m_guard->openConnections(), cap);
}

TEST_F(DemoGuardedServerTest, TheGuardsRefusalsAreInTheRequestLog)
{
    const struct
    {
        QByteArray bytes;
        QByteArray line;
    } cases[] = {
        { "GET /api/x?session=s HTTP/1.1\r\nHost: a\r\n Content-Length: 2\r\n\r\n{}",
            "GET /api/x -> 400" },
        { "POST /api/sessions.cn.json HTTP/1.1\r\nContent-Length: 104857600\r\n\r\n",
            "POST /api/sessions.cn.json -> 413" },
        { "POST /api/sessions.cn.json HTTP/1.1\r\nX-Filler: " + QByteArray(40 * 1024, 'a'),
            "POST /api/sessions.cn.json -> 431" },
        { "GET /" + QByteArray(40 * 1024, 'a'), "- - -> 431" },
        { "GET /api/\x1b[2J HTTP/1.1\r\n\r\n", "GET - -> 400" },
        { "TRACE /api/x HTTP/1.1\r\n\r\n", "TRACE /api/x -> 501" },
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the log must hold that case's one line and nothing else.
        m_log.clear();
        const auto socket = connectRaw();
        // Written in one go without waiting on the guard's reads. answeredAndClosed then pumps
        // events until the server closes.
        socket->write(c.bytes);
        // The last three characters of the expected log line are the status code. For example,
        // "GET /api/x -> 400" expects a reply starting "HTTP/1.1 400".
        EXPECT_TRUE(answeredAndClosed(*socket, "HTTP/1.1 " + c.line.right(3)))
            << c.line.toStdString();
        EXPECT_EQ(m_log, QList<QByteArray> { c.line });
    }
}

} // namespace
