/*
 * Drives QXSessionRequestHandler and the keep-alive hook against a fake server to check the
 * session report: the PUT to sessions.cn.json, its query and JSON body for member and guest
 * accounts, how the reply's client part fills AppContext, and how each outcome reaches the
 * delegate or callback. RecordingSessionDelegate captures every delegate call together with the
 * handler's type and report id at that moment, so tests can tell which report a reply belongs to.
 * routeByRunningType delays replies for one running type, making two overlapping reports finish in
 * reverse order. KeepAliveTest covers the CoreHooks keep-alive, including its replacement while a
 * reply is pending and the demo replies.
 */
#include "core/session/QXSessionRequestHandler.h"

#include "SessionTestFixture.h"
#include "core/app/AppDelegate.h"
#include "core/session/InstallSession.h"
#include "core/session/QXSessionKeepAlive.h"
#include "tests/support/LaterReply.h"

namespace {

// One delegate call: whether it succeeded, the running type passed on success (-1 on failure), the
// handler's type() read during the call, its report id, and the error on failure.
struct Report
{
    bool ok = false;
    int runningType = -1;
    int typeDuringCall = -1;
    qint64 reportId = 0;
    QXError error;
};

class RecordingSessionDelegate final : public QXSessionRequestDelegate
{
public:
    void requestHandlerDidFinishSessionRequest(
        QXSessionRequestHandler* handler, int runningType) override
    {
        // Handler state is read inside the callback, so typeDuringCall and reportId show the
        // handler as it is when the reply is delivered.
        reports.append({ true, runningType, handler->type(), handler->reportId(), {} });
    }
    void requestHandlerDidFailSessionRequest(
        QXSessionRequestHandler* handler, const QXError& error) override
    {
        reports.append({ false, -1, handler->type(), handler->reportId(), error });
    }

    QList<Report> reports;
};

// clientReply replaces the placeholder with a server clock in milliseconds, so the offset derived
// from serverTime can be checked.
const QByteArray kClientReply
    = R"({"client":{"xmppHost":"chat.example","xmppPort":5333,"xmppDomain":"example","mediaServer":"media.example","version":"3.2.0","serverTime":__NOW_MS__}})";

class SessionRequestHandlerTest : public SessionTestFixture
{
protected:
    void SetUp() override
    {
        SessionTestFixture::SetUp();
        handler.setDelegate(&delegate);
    }

    void signedInAs(int type, const QString& token)
    {
        AppAccount::account().setType(QXAccountType(type));
        AppAccount::account().setBackendToken(token);
    }

    // The server's clock this many seconds ahead of the device.
    static FakeServerReply clientReply(qint64 aheadSeconds)
    {
        QByteArray body = kClientReply;
        // Worked: an aheadSeconds of 90 puts serverTime 90000 ms past the device's current time.
        const qint64 serverMs = QDateTime::currentMSecsSinceEpoch() + aheadSeconds * 1000;
        body.replace("__NOW_MS__", QByteArray::number(serverMs));
        return FakeServerReply::json(body);
    }

    [[nodiscard]] bool waitForReports(qsizetype count)
    {
        // Processes events for up to 5 seconds and returns false on timeout, which callers turn
        // into an ASSERT.
        return QTest::qWaitFor([&] { return delegate.reports.size() >= count; }, 5000);
    }

    RecordingSessionDelegate delegate;
    QXSessionRequestHandler handler;
};

TEST_F(SessionRequestHandlerTest, MemberReportRefreshesTheContext)
{
    signedInAs(QXAccountTypeOwn, QStringLiteral("S-1"));
    server.route("PUT", QStringLiteral("sessions.cn.json"), clientReply(90));
    // ResignActive goes out as clientRunningType 1, as the body check below confirms; a positive
    // id is returned when a request is sent.
    const qint64 id = handler.updateSession(QXRunningTypeResignActive);
    EXPECT_GT(id, 0);
    ASSERT_TRUE(waitForReports(1));

    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("PUT"));
    EXPECT_EQ(sent.apiPath, QStringLiteral("sessions.cn.json"));
    // A member account sends its token under the session parameter.
    EXPECT_EQ(sent.rawQuery, QByteArray("session=S-1"));
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json; charset=UTF-8"));
    EXPECT_EQ(sent.jsonBody(), json(R"({"session":{"clientType":4,"clientRunningType":1}})"));

    const Report& report = delegate.reports[0];
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.runningType, 1);
    EXPECT_EQ(report.reportId, id);
    const AppContext& context = AppContext::context();
    EXPECT_EQ(context.xmppHost(), QStringLiteral("chat.example"));
    EXPECT_EQ(context.xmppPort(), 5333);
    EXPECT_EQ(context.mediaServer(), QStringLiteral("http://media.example"));
    EXPECT_EQ(context.remoteVersion(), QStringLiteral("3.2.0"));
    // The reply's clock is fixed when the route is set up, so by the time it is compared with the
    // device clock the lead has shrunk, and truncation drops a further fraction; the range 88 to
    // 90 allows for both.
    EXPECT_GE(context.differentFromServerTimeSeconds(), 88);
    EXPECT_LE(context.differentFromServerTimeSeconds(), 90);
}

TEST_F(SessionRequestHandlerTest, GuestReportsWithTheGuestParameterAndEncodedToken)
{
    // The guest token holds a space, '&', '=' and '#', so it must be percent-encoded to stay one
    // query value, and decodes back intact.
    signedInAs(QXAccountTypeAnonymous, QStringLiteral("g &t=1#x"));
    server.route("PUT", QStringLiteral("sessions.cn.json"), FakeServerReply::json("{}"));
    (void)handler.updateSession(QXRunningTypeActive);
    ASSERT_TRUE(waitForReports(1));
    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.rawQuery, QByteArray("anonymitySession=g%20%26t%3D1%23x"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("anonymitySession")), QStringLiteral("g &t=1#x"));
    EXPECT_EQ(sent.jsonBody(), json(R"({"session":{"clientType":4,"clientRunningType":0}})"));
}

TEST_F(SessionRequestHandlerTest, NoSessionTokenSendsNothing)
{
    // Without a token no request is made and the returned id is 0.
    EXPECT_EQ(handler.updateSession(QXRunningTypeActive), 0);
    // A request would be held from the moment it was made.
    EXPECT_FALSE(handler.hasRequestsInFlight());
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(delegate.reports.isEmpty());
}

// Empty and client-less answers count as success; a 400 with sub-code 2009 keeps both codes; an
// empty 304 fails with 304 as code and sub-code; a non-JSON body fails with kBadServerResponse.
TEST_F(SessionRequestHandlerTest, OutcomesOfEachReply)
{
    signedInAs(QXAccountTypeOwn, QStringLiteral("S-1"));
    const struct
    {
        const char* name;
        FakeServerReply reply;
        bool ok;
        int code;
        int subCode;
    } cases[] = {
        { "empty answer", FakeServerReply::json(""), true, 0, 0 },
        { "no client part", FakeServerReply::json(R"({"other":1})"), true, 0, 0 },
        { "expired session", FakeServerReply::error(400, 2009), false, 400, 2009 },
        { "maintenance", FakeServerReply::json("", 304), false, 304, 304 },
        { "not json", FakeServerReply::json("<html/>"), false, NetErrorCode::kBadServerResponse,
            NetErrorCode::kBadServerResponse },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.reports.clear();
        // Routes are cleared first so the previous case's reply cannot answer this one.
        server.clearRoutes();
        server.route("PUT", QStringLiteral("sessions.cn.json"), c.reply);
        (void)handler.updateSession(QXRunningTypeResignActive);
        ASSERT_TRUE(waitForReports(1));
        const Report& report = delegate.reports[0];
        EXPECT_EQ(report.ok, c.ok);
        EXPECT_EQ(report.typeDuringCall, QXRunningTypeResignActive);
        if (!c.ok) {
            EXPECT_EQ(report.error.code(), c.code);
            EXPECT_EQ(report.error.subCode(), c.subCode);
        }
        // No case carries a client part, so the context is never filled.
        EXPECT_TRUE(AppContext::context().xmppHost().isEmpty());
    }

    // With the server closed the report still reaches the delegate, as a failure with a negative
    // code.
    server.close();
    delegate.reports.clear();
    (void)handler.updateSession(QXRunningTypeActive);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(delegate.reports[0].ok);
    EXPECT_LT(delegate.reports[0].error.code(), 0);
}

// The background report answers late, the foreground one at once.
void routeByRunningType(FakeServer& server, int lateType)
{
    // The reply is chosen from the request body; a missing running type reads as -1 and never
    // matches.
    server.route("PUT", QStringLiteral("sessions.cn.json"), [lateType](const FakeServerRequest& r) {
        const int type
            = r.jsonBody().value(u"session").toObject().value(u"clientRunningType").toInt(-1);
        FakeServerReply reply = FakeServerReply::json("{}");
        if (type == lateType)
            reply.delayMs = 250;
        return reply;
    });
}

TEST_F(SessionRequestHandlerTest, EachReportKeepsItsOwnRunningType)
{
    signedInAs(QXAccountTypeOwn, QStringLiteral("S-1"));
    routeByRunningType(server, QXRunningTypeResignActive);
    // The background report is sent first but answered 250 ms late, so the foreground one is
    // delivered first; each still arrives with its own running type and id while type() holds the
    // latest one sent.
    const qint64 background = handler.updateSession(QXRunningTypeResignActive);
    const qint64 foreground = handler.updateSession(QXRunningTypeActive);
    EXPECT_NE(background, foreground);
    EXPECT_EQ(handler.type(), QXRunningTypeActive); // the latest sent, between replies
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(delegate.reports[0].runningType, QXRunningTypeActive);
    EXPECT_EQ(delegate.reports[0].reportId, foreground);
    EXPECT_EQ(delegate.reports[1].runningType, QXRunningTypeResignActive);
    EXPECT_EQ(delegate.reports[1].reportId, background);
}

class KeepAliveTest : public SessionTestFixture
{
protected:
    void SetUp() override
    {
        SessionTestFixture::SetUp();
        installSession();
    }

    QList<QPair<int, bool>> outcomes;
    // Returns a callback that appends (type, ok) to outcomes; it captures this, so the fixture
    // must outlive any pending report.
    CoreHooks::KeepAlive::Finished record()
    {
        return [this](int type, bool ok) { outcomes.append({ type, ok }); };
    }
};

TEST_F(KeepAliveTest, EachCallbackHearsItsOwnReport)
{
    // No backend token has been set yet, so nothing is sent and false is returned.
    EXPECT_FALSE(CoreHooks::keepAlive().updateSession(QXRunningTypeActive, record()));

    AppAccount::account().setBackendToken(QStringLiteral("S-1"));
    routeByRunningType(server, QXRunningTypeResignActive);
    ASSERT_TRUE(CoreHooks::keepAlive().updateSession(QXRunningTypeResignActive, record()));
    ASSERT_TRUE(CoreHooks::keepAlive().updateSession(QXRunningTypeActive, record()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 5000));
    // Active (0) is heard first because the ResignActive (1) reply is delayed.
    EXPECT_EQ(outcomes, (QList<QPair<int, bool>> { { 0, true }, { 1, true } }));

    server.clearRoutes();
    server.route("PUT", QStringLiteral("sessions.cn.json"), FakeServerReply::error(400, 2009));
    ASSERT_TRUE(CoreHooks::keepAlive().updateSession(QXRunningTypeResignActive, record()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 3; }, 5000));
    EXPECT_EQ(outcomes.last(), qMakePair(1, false));
    // After the failure the keep-alive holds no pending callback.
    EXPECT_EQ(static_cast<QXSessionKeepAlive&>(CoreHooks::keepAlive()).pendingCount(), 0);
}

TEST_F(KeepAliveTest, ReplacedKeepAliveCallsNothing)
{
    AppAccount::account().setBackendToken(QStringLiteral("S-1"));
    FakeServerReply slow = FakeServerReply::json("{}");
    slow.delayMs = 100;
    server.route("PUT", QStringLiteral("sessions.cn.json"), slow);
    ASSERT_TRUE(CoreHooks::keepAlive().updateSession(QXRunningTypeResignActive, record()));
    ASSERT_TRUE(waitForRequests(1));
    // The keep-alive is replaced while its delayed reply is still on the way; the wait lets that
    // reply arrive, and no callback may run.
    CoreHooks::setKeepAlive(nullptr);
    ASSERT_TRUE(
        waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("sessions.cn.json")), "PUT"));
    EXPECT_TRUE(outcomes.isEmpty());
}

TEST_F(KeepAliveTest, DemoServerAnswersTheReport)
{
    // With the demo replies the report succeeds and the context picks up the demo domain.
    useDemoReplies();
    AppAccount::account().setBackendToken(QStringLiteral("demo-session-5f2c81d4e09b"));
    ASSERT_TRUE(CoreHooks::keepAlive().updateSession(QXRunningTypeActive, record()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 1; }, 5000));
    EXPECT_EQ(outcomes[0], qMakePair(0, true));
    EXPECT_EQ(AppContext::context().xmppDomain(), QStringLiteral("localhost"));
}

} // namespace
