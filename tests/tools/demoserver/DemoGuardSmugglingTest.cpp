// What Qt's own request parser stops at lies below the guard's limits: a head past them
// is refused whole, and a request the server reads otherwise than the guard handed it
// closes the connection, so nothing hidden in a body is ever served.
#include "DemoGuardedServerFixture.h"

#include <algorithm>

namespace {

// A request that a parser giving up on the head reads as two: its body is a request.
const QByteArray kHidden = "GET /api/smuggled.cn.json HTTP/1.1\r\nHost: h\r\n\r\n";

// A sign-in with `fillers` more "X-Fn: 1" fields, its lines ending in `end`; its own
// fields are three, four when it is the connection's last request.
QByteArray signInWith(int fillers, const QByteArray& body, const QByteArray& end, bool last)
{
    QByteArray head = "POST /api/sessions.cn.json HTTP/1.1" + end + "Host: h" + end
        + "Content-Type: application/json" + end + (last ? "Connection: close" + end : "");
    for (int i = 0; i < fillers; ++i)
        head += "X-Fn:1" + end;
    return head + "Content-Length: " + QByteArray::number(body.size()) + end + end + body;
}

class DemoGuardSmugglingTest : public DemoGuardedServerFixture
{
protected:
    struct Outcome
    {
        QList<QByteArray> statuses;
        bool signedIn = false;
    };

    Outcome exchange(const QByteArray& bytes, qsizetype piece)
    {
        const auto socket = connectRaw();
        send(*socket, bytes, piece);
        Outcome outcome;
        for (const GuardedResponse& response : wholeResponses(received(*socket, 2))) {
            outcome.statuses.append(response.status);
            outcome.signedIn = outcome.signedIn || response.body.contains("sessionToken");
        }
        return outcome;
    }

    bool smuggledServed() const
    {
        return std::any_of(m_log.begin(), m_log.end(),
            [](const QByteArray& line) { return line.contains("smuggled"); });
    }
};

TEST_F(DemoGuardSmugglingTest, AHeadWithMoreFieldsThanTheServerReadsIsRefusedWhole)
{
    const int most = DemoGuardLimits().maxHeaderFields;
    const struct
    {
        const char* name;
        QByteArray bytes;
        QList<QByteArray> statuses;
        bool signedIn;
    } cases[] = {
        { "as many fields as the server reads, CRLF", signInWith(most - 4, signIn(), "\r\n", true),
            { "HTTP/1.1 200 OK" }, true },
        { "as many fields as the server reads, LF", signInWith(most - 4, signIn(), "\n", true),
            { "HTTP/1.1 200 OK" }, true },
        { "one more, a sign-in", signInWith(most - 3, signIn(), "\r\n", true),
            { "HTTP/1.1 431 Request Header Fields Too Large" }, false },
        { "a request in the body of 101 fillers", signInWith(101, kHidden, "\r\n", false),
            { "HTTP/1.1 431 Request Header Fields Too Large" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype piece : { c.bytes.size(), qsizetype(512) }) {
            SCOPED_TRACE(piece);
            m_log.clear();
            const Outcome outcome = exchange(c.bytes, piece);
            EXPECT_EQ(outcome.statuses, c.statuses);
            EXPECT_EQ(outcome.signedIn, c.signedIn);
            EXPECT_FALSE(smuggledServed()) << m_log.join('\n').toStdString();
        }
    }
}

// With the guard's own limit set past the server's, the server reads the head without
// its fields: what it then holds of the body was not handed as a request.
class DemoGuardMisreadTest : public DemoGuardSmugglingTest
{
protected:
    DemoGuardLimits guardLimits() const override
    {
        DemoGuardLimits limits;
        limits.maxHeaderFields = 1000;
        return limits;
    }
};

TEST_F(DemoGuardMisreadTest, ARequestTheServerReadsOtherwiseClosesTheConnection)
{
    const QByteArray bytes = signInWith(101, kHidden, "\r\n", false);
    // Whole, and the body apart from its head.
    for (const qsizetype piece : { bytes.size(), bytes.size() - kHidden.size() }) {
        SCOPED_TRACE(piece);
        m_log.clear();
        const auto socket = connectRaw();
        send(*socket, bytes, piece);
        const QByteArray answer = received(*socket, 2);
        EXPECT_LE(wholeResponses(answer).size(), 1) << answer.toStdString();
        EXPECT_TRUE(answeredAndClosed(*socket, {}));
        EXPECT_FALSE(smuggledServed()) << m_log.join('\n').toStdString();
    }
}

} // namespace
