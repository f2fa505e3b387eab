/*
 * Tests the shared request handler against a local fake server: each test points the handler's
 * base URL provider at the server, sends request specs and checks both what the server received
 * and the outcome the handler reported. RecordingHandler appends every response or error to a
 * shared log, together with the request type, object id and context the handler exposes during
 * that callback, so a test can tell which request each outcome belongs to. The run helper sends
 * one spec and spins the event loop until the log grows. Parameterized suites sweep reply bodies
 * and failure kinds, and the remaining tests cover crossing replies, destruction, cancellation,
 * size limits and a missing base URL.
 */
#include "core/server/QXBaseRequestHandler.h"

#include "platform/net/NetError.h"
#include "platform/net/RequestQueue.h"
#include "tests/support/LaterReply.h"
#include "tools/fakeserver/FakeServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One callback as the handler delivered it; ok is true on the response path, and the labels are
// copied at callback time so later sends cannot change them.
struct Outcome
{
    bool ok = false;
    QJsonValue response;
    QXError error;
    int requestType = 0;
    qint64 objectId = 0;
    QVariant context;
};

using Log = QList<Outcome>;

// Records every outcome with the labels the handler shows at that moment.
class RecordingHandler final : public QXBaseRequestHandler
{
public:
    // The log is shared so the fixture can still read it after the handler is destroyed, which
    // DestroyedHandlerHearsNothing relies on.
    explicit RecordingHandler(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    { }

protected:
    void handleResponse(const QJsonValue& response) override
    {
        // requestType(), objectId() and currentContext() are read inside the callback, so
        // EachReplyKeepsItsOwnTypeIdAndContext can check they describe the request being answered,
        // not the latest one sent.
        m_log->append({ true, response, {}, requestType(), objectId(), currentContext() });
    }
    void handleError(const QXError& error) override
    {
        m_log->append({ false, {}, error, requestType(), objectId(), currentContext() });
    }

private:
    std::shared_ptr<Log> m_log;
};

class HandlerTest : public ::testing::Test
{
protected:
    // listen() must succeed before the provider is set, because the lambda captures the base URL
    // by value at this moment.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        const QString base = server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
    }
    // The provider is static on the handler class, so it is cleared here to keep one test's server
    // URL from reaching the next test.
    void TearDown() override { QXBaseRequestHandler::setBaseUrlProvider({}); }

    // Sends one operation and waits for its outcome.
    Outcome run(const QXBaseRequestHandler::RequestSpec& spec)
    {
        // Taking the size before sending keeps an outcome logged by an earlier call from being
        // mistaken for this one.
        const qsizetype before = log->size();
        handler->send(spec);
        // Waits at most 5000 ms; on a timeout the EXPECT fails but the function still returns the
        // last logged outcome, or a default Outcome when the log is empty.
        EXPECT_TRUE(QTest::qWaitFor([&] { return log->size() > before; }, 5000));
        return log->isEmpty() ? Outcome {} : log->last();
    }

    static QXBaseRequestHandler::RequestSpec spec(const QString& path)
    {
        QXBaseRequestHandler::RequestSpec s;
        s.path = path;
        return s;
    }

    // Members are built in declaration order, so the log exists before the handler that receives
    // it.
    FakeServer server;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::unique_ptr<RecordingHandler> handler = std::make_unique<RecordingHandler>(log);
};

TEST_F(HandlerTest, BuildsRequestsInTheUsualForm)
{
    // A catch-all route for any method and path that answers with an empty object, so every
    // request below succeeds and only what was sent is checked.
    server.route("*", QStringLiteral("**"), FakeServerReply::json("{}"));

    auto get = spec(QStringLiteral("users/1001/friends.cn.json"));
    get.query.add(QStringLiteral("ids"), QStringLiteral("12,34"))
        .add(QStringLiteral("session"), QStringLiteral("to&ken="));
    run(get);
    FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("GET"));
    EXPECT_EQ(sent.path, QStringLiteral("/api/users/1001/friends.cn.json"));
    // Reserved characters in values are percent-encoded: "12,34" becomes "12%2C34", and "to&ken="
    // becomes "to%26ken%3D", so its & and = cannot split the pair.
    EXPECT_EQ(sent.rawQuery, QByteArray("ids=12%2C34&session=to%26ken%3D"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), QStringLiteral("to&ken="));
    // A GET with no contentType still carries the default JSON content type with a charset, and it
    // has no body.
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json; charset=UTF-8"));
    EXPECT_TRUE(sent.body.isEmpty());

    auto post = spec(QStringLiteral("sessions.cn.json"));
    post.method = HttpMethod::Post;
    post.query.add(QStringLiteral("fields"), QStringLiteral("session,client"));
    post.body
        = QJsonObject { { "session", QJsonObject { { "account", "小满" }, { "loginType", 0 } } } };
    run(post);
    sent = server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("fields")), QStringLiteral("session,client"));
    EXPECT_EQ(sent.jsonBody(), post.body);
    // The body is serialized compactly, so no newline appears in it.
    EXPECT_FALSE(sent.body.contains('\n')); // compact

    auto signOut = spec(QStringLiteral("sessions.cn.json"));
    signOut.method = HttpMethod::Delete;
    // An explicit contentType replaces the default header, while the DELETE below is still sent
    // without its body.
    signOut.contentType = "application/json";
    signOut.body = QJsonObject { { "ignored", 1 } };
    run(signOut);
    sent = server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("DELETE"));
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json"));
    EXPECT_TRUE(sent.body.isEmpty());

    // A leading "/" is appended as it is.
    run(spec(QStringLiteral("/connect/binding.cn.json")));
    // The path is joined to the base unchanged, so a leading slash gives a doubled slash after the
    // api prefix.
    EXPECT_EQ(server.lastRequest().path, QStringLiteral("/api//connect/binding.cn.json"));
}

TEST_F(HandlerTest, UrlsAndDefaults)
{
    UrlQuery query;
    query.add(QStringLiteral("session"), QStringLiteral("a b"));
    // urlFor joins the base and the path and encodes a space in a query value as %20, not +.
    EXPECT_EQ(QXBaseRequestHandler::urlFor(QStringLiteral("x.cn.json"), query)
                  .toString(QUrl::FullyEncoded),
        server.baseUrl() + QStringLiteral("x.cn.json?session=a%20b"));
    // When the path already carries a query, the spec's items are appended after it: "fields=a"
    // first, then "session=a%20b".
    EXPECT_EQ(QXBaseRequestHandler::urlFor(QStringLiteral("accounts/rating?fields=a"), query)
                  .query(QUrl::FullyEncoded),
        QStringLiteral("fields=a&session=a%20b"));

    QObject owner;
    const QXBaseRequestHandler::RequestSpec defaults;
    // createRequest on a default spec shows the defaults: a 30000 ms timeout, no caching, GET, and
    // the given owner as QObject parent.
    Request* request = QXBaseRequestHandler::createRequest(defaults, &owner);
    EXPECT_EQ(request->timeoutMs(), 30000);
    EXPECT_EQ(request->cachePolicy(), CachePolicy::kNoCache);
    EXPECT_EQ(request->method(), HttpMethod::Get);
    EXPECT_EQ(request->parent(), &owner);
}

using ReplyUse = QXBaseRequestHandler::ReplyUse;

// One reply body, how the spec uses the reply, and whether the handler should report success.
struct ReplyCase
{
    const char* name;
    QByteArray body;
    ReplyUse use;
    bool ok;
};

// Prints only the case name so gtest output stays readable when a case fails.
void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplyBodyTest : public HandlerTest, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(ReplyBodyTest, AReadReplyMustBeAJsonObjectOrArrayAnUnreadOneAnything)
{
    const ReplyCase& c = GetParam();
    server.route("GET", QStringLiteral("r.cn.json"), FakeServerReply::json(c.body));
    auto s = spec(QStringLiteral("r.cn.json"));
    s.reply = c.use;
    const Outcome outcome = run(s);
    EXPECT_EQ(outcome.ok, c.ok);
    if (c.ok) {
        // A success that reads a non-empty body passes on the parsed JSON; an Unread reply, or an
        // empty body accepted under ReadIfAny, leaves the response undefined.
        if (c.use != ReplyUse::Unread && !c.body.trimmed().isEmpty()) {
            EXPECT_EQ(QJsonDocument::fromJson(c.body).toVariant(), outcome.response.toVariant());
        } else {
            EXPECT_TRUE(outcome.response.isUndefined());
        }
    } else {
        // Every unacceptable body is reported with kBadServerResponse as both code and subcode.
        EXPECT_EQ(outcome.error.code(), NetErrorCode::kBadServerResponse);
        EXPECT_EQ(outcome.error.subCode(), NetErrorCode::kBadServerResponse);
    }
}

// Read needs a non-empty JSON object or array with nothing after it, so bare numbers, strings,
// null, HTML and trailing bytes all fail; ReadIfAny adds only the empty body, still refusing
// truncated or plain text; Unread succeeds on any body.
INSTANTIATE_TEST_SUITE_P(Bodies, ReplyBodyTest,
    ::testing::Values(
        ReplyCase { "object", R"({"id":1001,"nickname":"林小满"})", ReplyUse::Read, true },
        ReplyCase { "list", R"({"@count":1,"user":{"id":2}})", ReplyUse::Read, true },
        ReplyCase { "array", "[1,2,3]", ReplyUse::Read, true },
        ReplyCase { "empty", "", ReplyUse::Read, false },
        ReplyCase { "blank", " \r\n", ReplyUse::Read, false },
        ReplyCase { "emptyAllowed", "", ReplyUse::ReadIfAny, true },
        ReplyCase { "truncated", R"({"user":[{"id":1},{"id")", ReplyUse::Read, false },
        ReplyCase { "truncatedAllowed", R"({"id":)", ReplyUse::ReadIfAny, false },
        ReplyCase { "html", "<html><body>网关错误</body></html>", ReplyUse::Read, false },
        ReplyCase { "number", "42", ReplyUse::Read, false },
        ReplyCase { "text", "\"ok\"", ReplyUse::Read, false },
        ReplyCase { "plainOk", "OK", ReplyUse::Read, false },
        ReplyCase { "plainOkIfAny", "OK", ReplyUse::ReadIfAny, false },
        ReplyCase { "null", "null", ReplyUse::Read, false },
        ReplyCase { "trailingGarbage", "{}x", ReplyUse::Read, false },
        // An operation that never reads its reply is told by the status alone.
        ReplyCase { "plainOkUnread", "OK", ReplyUse::Unread, true },
        ReplyCase { "htmlUnread", "<html><body>好</body></html>", ReplyUse::Unread, true },
        ReplyCase { "emptyUnread", "", ReplyUse::Unread, true },
        ReplyCase { "objectUnread", R"({"id":1})", ReplyUse::Unread, true }),
    [](const auto& info) { return std::string(info.param.name); });

// A server behaviour paired with the code and subcode the handler must report for it.
struct FailureCase
{
    const char* name;
    FakeServerReply reply;
    int code;
    int subCode;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailureTest : public HandlerTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailureTest, FailuresCarryCodeAndSubCode)
{
    const FailureCase& c = GetParam();
    server.route("*", QStringLiteral("f.cn.json"), c.reply);
    // Whether the operation reads its reply or not.
    for (const ReplyUse use : { ReplyUse::Read, ReplyUse::Unread }) {
        auto s = spec(QStringLiteral("f.cn.json"));
        // A 300 ms timeout keeps the hanging case short; every other reply comes back without
        // delay.
        s.timeoutMs = 300;
        s.reply = use;
        const Outcome outcome = run(s);
        // Streaming int(use) labels which reply mode failed.
        EXPECT_FALSE(outcome.ok) << int(use);
        EXPECT_EQ(outcome.error.code(), c.code) << int(use);
        EXPECT_EQ(outcome.error.subCode(), c.subCode) << int(use);
    }
}

// A reply that never comes, which the handler must turn into kTimedOut.
FakeServerReply hanging()
{
    FakeServerReply reply;
    reply.hang = true;
    return reply;
}

// The server closes the connection without replying, which must be reported as
// kNetworkConnectionLost.
FakeServerReply dropping()
{
    FakeServerReply reply;
    reply.dropConnection = true;
    return reply;
}

// A structured error gives the HTTP status as code and its "@code" as subcode, and the text "2013"
// is read as the number 2013; a code under a key without "@" gives subcode 0, and a body with no
// error details repeats the status as subcode. Statuses 304 and 401 are failures too.
INSTANTIATE_TEST_SUITE_P(Failures, FailureTest,
    ::testing::Values(FailureCase { "banned", FakeServerReply::error(400, 2024), 400, 2024 },
        FailureCase { "wrongPassword", FakeServerReply::error(400, 2009), 400, 2009 },
        FailureCase {
            "codeWithoutAt", FakeServerReply::json(R"({"error":{"code":2024}})", 400), 400, 0 },
        FailureCase {
            "codeAsText", FakeServerReply::json(R"({"error":{"@code":"2013"}})", 400), 400, 2013 },
        FailureCase { "noBody", FakeServerReply::json("", 400), 400, 400 },
        FailureCase { "htmlBody", FakeServerReply::json("<h1>Bad</h1>", 404), 404, 404 },
        FailureCase { "maintenance", FakeServerReply::json("", 304), 304, 304 },
        FailureCase { "wrongCode", FakeServerReply::json("", 401), 401, 401 },
        FailureCase { "timeout", hanging(), NetErrorCode::kTimedOut, NetErrorCode::kTimedOut },
        FailureCase { "dropped", dropping(), NetErrorCode::kNetworkConnectionLost,
            NetErrorCode::kNetworkConnectionLost }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandlerTest, EachReplyKeepsItsOwnTypeIdAndContext)
{
    FakeServerReply slow = FakeServerReply::json(R"({"which":"first"})");
    // Delaying the first reply by 250 ms makes the second request answer first, so callback order
    // differs from send order.
    slow.delayMs = 250;
    server.route("GET", QStringLiteral("first.cn.json"), slow);
    server.route("GET", QStringLiteral("second.cn.json"), FakeServerReply::error(400, 2015));

    auto first = spec(QStringLiteral("first.cn.json"));
    first.requestType = 3;
    first.objectId = 5'000'000'001; // beyond 32 bits on purpose
    first.context = QStringLiteral("a");
    auto second = spec(QStringLiteral("second.cn.json"));
    second.requestType = 7;
    second.objectId = 42;
    second.context = QStringLiteral("b");
    handler->send(first);
    handler->send(second);
    EXPECT_EQ(handler->requestType(), 7); // latest sent, between replies
    // Waits for exactly two outcomes: the second request's 400 error, then the delayed success.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->size() == 2; }, 5000));

    const Outcome& early = log->at(0); // the second one answers first
    EXPECT_FALSE(early.ok);
    EXPECT_EQ(early.requestType, 7);
    EXPECT_EQ(early.objectId, 42);
    EXPECT_EQ(early.context, QVariant(QStringLiteral("b")));
    const Outcome& late = log->at(1);
    EXPECT_TRUE(late.ok);
    EXPECT_EQ(late.requestType, 3);
    EXPECT_EQ(late.objectId, 5'000'000'001);
    EXPECT_EQ(late.context, QVariant(QStringLiteral("a")));
}

TEST_F(HandlerTest, DestroyedHandlerHearsNothing)
{
    FakeServerReply slow = FakeServerReply::json("{}");
    slow.delayMs = 150;
    server.route("GET", QStringLiteral("slow.cn.json"), slow);
    QPointer<Request> request = handler->send(spec(QStringLiteral("slow.cn.json")));
    // Waits until the server has received the request so it is really in flight when the handler
    // is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    EXPECT_TRUE(handler->hasRequestsInFlight());
    // Destroying the handler also destroys its pending Request, which the QPointer then reports as
    // null.
    handler.reset();
    EXPECT_TRUE(request.isNull());
    // Once a reply on the same slow route has come back, the destroyed handler's own reply could
    // have arrived too, yet the log must still be empty.
    ASSERT_TRUE(waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("slow.cn.json"))));
    EXPECT_TRUE(log->isEmpty());
}

TEST_F(HandlerTest, CancelAllIsSilentAndLeavesTheHandlerUsable)
{
    FakeServerReply slow = FakeServerReply::json("{}");
    slow.delayMs = 150;
    server.route("GET", QStringLiteral("slow.cn.json"), slow);
    server.route("GET", QStringLiteral("fast.cn.json"), FakeServerReply::json("{\"n\":1}"));
    handler->send(spec(QStringLiteral("slow.cn.json")));
    handler->send(spec(QStringLiteral("slow.cn.json")));
    // Cancelling produces no error callback, and nothing is reported in flight straight
    // afterwards.
    handler->cancelAllRequests();
    EXPECT_FALSE(handler->hasRequestsInFlight());
    // One sent now on the same slow route is answered after the cancelled ones would be.
    EXPECT_TRUE(run(spec(QStringLiteral("slow.cn.json"))).ok);
    EXPECT_EQ(log->size(), 1) << "only the later request was heard";
    EXPECT_TRUE(run(spec(QStringLiteral("fast.cn.json"))).ok);
}

TEST_F(HandlerTest, OversizeReplyIsAFailureNotSilence)
{
    // Sets the shared queue's limit to 524288 bytes; the reply announces 600000, which is over it,
    // so the handler must report kReplyTooLarge instead of dropping the reply silently.
    RequestQueue::shared().setMaxContentLength(524288);
    FakeServerReply big = FakeServerReply::json("{}");
    big.announcedLength = 600000;
    server.route("GET", QStringLiteral("big.cn.json"), big);
    const Outcome outcome = run(spec(QStringLiteral("big.cn.json")));
    // The limit goes back to 0 before the assertions, so a failing check cannot leave the shared
    // queue limited for other tests.
    RequestQueue::shared().setMaxContentLength(0);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.code(), NetErrorCode::kReplyTooLarge);
}

TEST_F(HandlerTest, NoBaseUrlFailsInsteadOfHanging)
{
    // With no provider, sending must fail promptly with kBadUrl instead of waiting until run gives
    // up.
    QXBaseRequestHandler::setBaseUrlProvider({});
    const Outcome outcome = run(spec(QStringLiteral("users/1.cn.json")));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.code(), NetErrorCode::kBadUrl);
}

} // namespace
