// Answers the guard sees out whole and right: to a client that has stopped sending, to
// HEAD, and to a client that waits for leave to send its body.
#include "DemoGuardedServerFixture.h"

#include <sys/socket.h>

namespace {

using DemoGuardAnswersTest = DemoGuardedServerFixture;

// Each request is written and the client then half-closes; the test collects until the server
// closes and expects exactly one whole response with the right status and Content-Type, and for a
// tile a PNG body over 1024 bytes.
TEST_F(DemoGuardAnswersTest, AClientThatStopsSendingAfterItsRequestGetsTheWholeAnswer)
{
    const QByteArray tile = "/tiles/15/26978/12415.png";
    const struct
    {
        const char* name;
        QByteArray request;
        QByteArray status;
        QByteArray contentType;
    } cases[] = {
        { "a JSON 404", "GET /api/nowhere.cn.json HTTP/1.1\r\nHost: h\r\n\r\n",
            "HTTP/1.1 404 Not Found", "application/json" },
        { "a map tile", "GET " + tile + " HTTP/1.1\r\nHost: h\r\n\r\n", "HTTP/1.1 200 OK",
            "image/png" },
        { "HTTP/1.0", "GET " + tile + " HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK", "image/png" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto socket = connectRaw();
        socket->write(c.request);
        ASSERT_TRUE(socket->waitForBytesWritten(5000));
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        QByteArray answer;
        // Reading inside the poll keeps bytes that arrive before the close; the readAll after it
        // takes whatever came last.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                answer += socket->readAll();
                return socket->state() == QAbstractSocket::UnconnectedState;
            },
            10000));
        answer += socket->readAll();
        const QList<GuardedResponse> responses = wholeResponses(answer);
        ASSERT_EQ(responses.size(), 1) << answer.left(300).toStdString();
        EXPECT_EQ(responses[0].status, c.status);
        EXPECT_TRUE(answer.contains("Content-Type: " + c.contentType));
        if (c.contentType == "image/png") {
            EXPECT_GT(responses[0].body.size(), 1024);
            EXPECT_TRUE(responses[0].body.startsWith("\x89PNG"));
        }
    }
}

// A HEAD and a GET are sent together; only a 501 head comes back, the connection closes, and the
// log shows that the GET was never read.
TEST_F(DemoGuardAnswersTest, HeadIsRefusedWithAHeadAloneBeforeTheNextRequestIsRead)
{
    const auto socket = connectRaw();
    send(*socket,
        "HEAD /api/nowhere.cn.json HTTP/1.1\r\nHost: h\r\n\r\n"
        "GET /api/nowhere.cn.json HTTP/1.1\r\nHost: h\r\n\r\n",
        1024);
    QByteArray answer;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            answer += socket->readAll();
            return socket->state() == QAbstractSocket::UnconnectedState;
        },
        5000));
    answer += socket->readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 501 Not Implemented\r\n")) << answer.toStdString();
    // No content after the head: a client reading it as HEAD's answer stays in step.
    EXPECT_EQ(answer.indexOf("\r\n\r\n"), answer.size() - 4) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Connection: close\r\n"));
    EXPECT_EQ(m_log, QList<QByteArray> { "HEAD /api/nowhere.cn.json -> 501" });
}

// An "Expect: 100-Continue" header gets the interim answer before the body is sent, and the POST
// then succeeds; any other expectation gets 417 and a closed connection.
TEST_F(DemoGuardAnswersTest, AClientThatExpectsLeaveToSendItsBodyGetsItOrARefusal)
{
    const QByteArray body = R"({"anonymity":{}})";
    const QByteArray head = "POST /api/anonymities.cn.json HTTP/1.1\r\nHost: h\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n";
    {
        SCOPED_TRACE("100-continue");
        const auto socket = connectRaw();
        send(*socket, head + "Expect: 100-Continue\r\n\r\n", 1024);
        QByteArray said;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                said += socket->readAll();
                // Stops at 25 bytes, the exact length of "HTTP/1.1 100 Continue\r\n\r\n", or once
                // the connection is no longer connected.
                return said.size() >= 25 || socket->state() != QAbstractSocket::ConnectedState;
            },
            5000));
        EXPECT_EQ(said, "HTTP/1.1 100 Continue\r\n\r\n");
        send(*socket, body, 1024);
        EXPECT_TRUE(received(*socket, 1).startsWith("HTTP/1.1 200 OK"));
    }
    {
        SCOPED_TRACE("another expectation");
        // Clearing the log leaves only this request's line to compare.
        m_log.clear();
        const auto socket = connectRaw();
        send(*socket, head + "Expect: something-else\r\n\r\n", 1024);
        EXPECT_TRUE(answeredAndClosed(*socket, "HTTP/1.1 417 Expectation Failed"));
        EXPECT_EQ(m_log, QList<QByteArray> { "POST /api/anonymities.cn.json -> 417" });
    }
}

// For each method the path does not take, the answer is 405 with an Allow header listing GET, PUT.
TEST_F(DemoGuardAnswersTest, AMethodThePathDoesNotTakeIsAnsweredWithTheMethodsItTakes)
{
    for (const QByteArray method : { "OPTIONS", "PATCH", "DELETE" }) {
        SCOPED_TRACE(method.toStdString());
        const auto socket = connectRaw();
        send(*socket, method + " /api/users/1001.cn.json HTTP/1.1\r\nHost: h\r\n\r\n", 1024);
        const QByteArray answer = received(*socket, 1);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 405 ")) << answer.toStdString();
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        // left(headEnd + 2) keeps the last header line's CRLF, so the Allow header matches even
        // when it comes last and cannot match text in the body.
        EXPECT_TRUE(answer.left(headEnd + 2).contains("\r\nAllow: GET, PUT\r\n"))
            << answer.toStdString();
    }
}

} // namespace
