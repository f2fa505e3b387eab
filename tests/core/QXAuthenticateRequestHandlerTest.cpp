/*
 * Runs QXAuthenticateRequestHandler against the fake server. authenticate sends a POST and verify
 * sends a PUT to one path, each with the session in the query, and every outcome reaches the
 * delegate as a recorded string. The tests cover unknown types, failures reported for the step
 * that failed, the number a verification reports, overlapping replies and the demo server.
 * Parameterised cases destroy a handler while its request is held at a gate and check that the
 * account still takes the server's answer.
 */
#include "core/server/QXAuthenticateRequestHandler.h"

#include "SessionTestFixture.h"
#include "core/server/QXAccountReplyKeeper.h"
#include "tools/fakeserver/FakeServerGate.h"

#include <functional>

namespace {

// "finishAuth:<data>", "failAuth:<code>", "finishVerify:<data>", "failVerify:<code>";
// a null requestData shows as "(none)".
class RecordingAuthDelegate final : public QXAuthenticateRequestDelegate
{
public:
    void requestHandlerDidFinishAuthenticateRequest(
        QXAuthenticateRequestHandler*, const QString& data) override
    {
        // Records the data as given, or "(none)" for a null string, so a fresh handler's missing
        // number shows up in the sequence.
        events.append(QStringLiteral("finishAuth:") + shown(data));
    }
    void requestHandlerDidFailAuthenticateRequest(
        QXAuthenticateRequestHandler*, const QXError& error) override
    {
        // A failure records only the error code, so a 412 answer becomes "failAuth:412".
        events.append(QStringLiteral("failAuth:%1").arg(error.code()));
    }
    void requestHandlerDidFinishVerificationRequest(
        QXAuthenticateRequestHandler*, const QString& data) override
    {
        events.append(QStringLiteral("finishVerify:") + shown(data));
    }
    void requestHandlerDidFailVerificationRequest(
        QXAuthenticateRequestHandler*, const QXError& error) override
    {
        events.append(QStringLiteral("failVerify:%1").arg(error.code()));
    }

    QStringList events;

private:
    static QString shown(const QString& data)
    {
        // Tells a null string from an empty one; only a null string shows as "(none)".
        return data.isNull() ? QStringLiteral("(none)") : data;
    }
};

const QString kPath = QStringLiteral("accounts/authentication.cn.json");

class AuthenticateRequestHandlerTest : public SessionTestFixture
{
protected:
    // The account is a member with session S-9, which every request must carry as session=S-9; the
    // catch-all route answers any method with an empty body until a test sets its own answer.
    void SetUp() override
    {
        SessionTestFixture::SetUp();
        AppAccount::account().setType(QXAccountTypeOwn);
        AppAccount::account().setBackendToken(QStringLiteral("S-9"));
        handler.setDelegate(&delegate);
        server.route("*", kPath, FakeServerReply::json(""));
    }

    // Answers the next start (POST) or verification (PUT) with `reply`.
    void answer(const QByteArray& method, const FakeServerReply& reply)
    {
        // Sets the answer for that method; the failure test relies on this to switch a POST from
        // 412 back to success.
        server.route(method, kPath, reply);
    }

    [[nodiscard]] bool waitForEvents(qsizetype count)
    {
        // Lets the event loop run for up to 5 s until at least count events arrive; false means
        // the awaited answer never came.
        return QTest::qWaitFor([&] { return delegate.events.size() >= count; }, 5000);
    }

    RecordingAuthDelegate delegate;
    QXAuthenticateRequestHandler handler;
};

TEST_F(AuthenticateRequestHandlerTest, StartsAndVerifiesWithTheRightRequests)
{
    // The Phone type sends the number under credential.phone, and verify then sends the code under
    // credential.phoneAuthCode.
    handler.authenticate(QStringLiteral("13800138000"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(1));
    FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.apiPath, kPath);
    EXPECT_EQ(sent.rawQuery, QByteArray("session=S-9"));
    EXPECT_EQ(sent.jsonBody(), json(R"({"credential":{"phone":"13800138000"}})"));

    handler.verify(QStringLiteral("4321"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(2));
    sent = server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("PUT"));
    EXPECT_EQ(sent.apiPath, kPath);
    EXPECT_EQ(sent.rawQuery, QByteArray("session=S-9"));
    EXPECT_EQ(sent.jsonBody(), json(R"({"credential":{"phoneAuthCode":"4321"}})"));

    handler.authenticate(
        QStringLiteral("xiao+man@example.com"), QXAuthenticateRequestHandler::Email);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(server.lastRequest().jsonBody(),
        json(R"({"credential":{"email":"xiao+man@example.com"}})"));

    // The verification reports the number, not the code.
    EXPECT_EQ(delegate.events,
        QStringList({ "finishAuth:13800138000", "finishVerify:13800138000",
            "finishAuth:xiao+man@example.com" }));
    // requestData holds the latest target that was sent, here the email.
    EXPECT_EQ(handler.requestData(), QStringLiteral("xiao+man@example.com"));
}

TEST_F(AuthenticateRequestHandlerTest, UnknownTypesSendNothing)
{
    // Types 3 and 0 are neither Phone nor Email, and verify with Email is not a supported step, so
    // none of the three calls sends anything.
    handler.authenticate(QStringLiteral("13800138000"), 3);
    handler.authenticate(QStringLiteral("13800138000"), 0);
    handler.verify(QStringLiteral("4321"), QXAuthenticateRequestHandler::Email);
    // A request would be held from the moment it was made.
    EXPECT_FALSE(handler.hasRequestsInFlight());
    // One pass of the event loop gives any stray request a chance to reach the server before the
    // count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_TRUE(handler.requestData().isNull());
}

TEST_F(AuthenticateRequestHandlerTest, FailuresGoToTheirOwnStep)
{
    answer("POST", FakeServerReply::json("", 412));
    handler.authenticate(QStringLiteral("not-a-mail"), QXAuthenticateRequestHandler::Email);
    ASSERT_TRUE(waitForEvents(1));

    answer("POST", FakeServerReply::json(""));
    handler.authenticate(QStringLiteral("13800138000"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(2));

    answer("PUT", FakeServerReply::json("", 401));
    handler.verify(QStringLiteral("0000"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(3));
    // A failed verification keeps the number from the last successful authenticate.
    EXPECT_EQ(handler.requestData(), QStringLiteral("13800138000"));

    answer("PUT", FakeServerReply::json("{}"));
    handler.verify(QStringLiteral("4321"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(4));

    EXPECT_EQ(delegate.events,
        QStringList({ "failAuth:412", "finishAuth:13800138000", "failVerify:401",
            "finishVerify:13800138000" }));
}

TEST_F(AuthenticateRequestHandlerTest, ARefusedNumberIsNeverReportedAsVerified)
{
    handler.authenticate(QStringLiteral("13800000001"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(1));
    // The second number is refused, so verify must report the first, accepted number and not the
    // refused one.
    answer("POST", FakeServerReply::error(400, 400)); // already authenticated elsewhere
    handler.authenticate(QStringLiteral("13800000002"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(2));
    handler.verify(QStringLiteral("4321"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(delegate.events,
        QStringList({ "finishAuth:13800000001", "failAuth:400", "finishVerify:13800000001" }));
}

TEST_F(AuthenticateRequestHandlerTest, FreshHandlerVerifiesWithoutANumber)
{
    handler.verify(QStringLiteral("4321"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(delegate.events, QStringList { "finishVerify:(none)" });
}

TEST_F(AuthenticateRequestHandlerTest, OverlappingAnswersKeepTheirPair)
{
    // The wrong-code reply is delayed by 200 ms so that the authenticate sent after it is answered
    // first.
    FakeServerReply slowWrongCode = FakeServerReply::json("", 401);
    slowWrongCode.delayMs = 200;
    answer("PUT", slowWrongCode);
    handler.verify(QStringLiteral("0000"), QXAuthenticateRequestHandler::Phone);
    // Waits until the PUT has reached the server before the POST is sent, which fixes the order of
    // the requests.
    ASSERT_TRUE(waitForRequests(1));
    handler.authenticate(QStringLiteral("13800000003"), QXAuthenticateRequestHandler::Phone);
    EXPECT_FALSE(handler.isVerify()); // the latest sent, between replies
    ASSERT_TRUE(waitForEvents(2));
    // Each answer stays paired with its own request: the later POST finishes first, and the
    // delayed PUT is still reported as a failed verification.
    EXPECT_EQ(delegate.events, QStringList({ "finishAuth:13800000003", "failVerify:401" }));
}

TEST_F(AuthenticateRequestHandlerTest, DemoServerAcceptsBothSteps)
{
    server.clearRoutes();
    // With its routes cleared, the server answers from its demo replies, which must accept both
    // steps for this number and code.
    useDemoReplies();
    handler.authenticate(QStringLiteral("13800138000"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(1));
    handler.verify(QStringLiteral("4321"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(
        delegate.events, QStringList({ "finishAuth:13800138000", "finishVerify:13800138000" }));
}

// The asking screen (and its handler) went while the server answered: what the server
// took, the account keeps; a refusal changes nothing.
struct GoneCase
{
    const char* name;
    std::function<void(QXAuthenticateRequestHandler&)> call;
    QByteArray method;
    FakeServerReply reply;
    bool advance;
    const char* phone;
    const char* email;
};

// Gives each parameterised case a readable name in the test output.
void PrintTo(const GoneCase& c, std::ostream* os)
{
    *os << c.name;
}

class AuthenticateHandlerGoneTest : public AuthenticateRequestHandlerTest,
                                    public ::testing::WithParamInterface<GoneCase>
{
};

TEST_P(AuthenticateHandlerGoneTest, TheAccountBooksTheAnswer)
{
    const GoneCase& c = GetParam();
    // The handler is held only by this unique_ptr, so it can be destroyed while its request is in
    // progress.
    auto gone = std::make_unique<QXAuthenticateRequestHandler>(&delegate);
    gone->authenticate(QStringLiteral("13800000001"), QXAuthenticateRequestHandler::Phone);
    ASSERT_TRUE(waitForEvents(1));
    FakeServerGate gate;
    FakeServerReply held = c.reply;
    held.heldBy = &gate;
    // The reply is held at the gate, and the server keeps it back until gate.open().
    answer(c.method, held);
    c.call(*gone);
    // Two requests have reached the server, the first authenticate and the held call, before the
    // handler is destroyed.
    ASSERT_TRUE(waitForRequests(2));
    gone.reset();
    gate.open();
    // After the gate opens, the keeper must finish every reply it held for the destroyed handler;
    // processEvents then lets the queued updates reach the account.
    ASSERT_TRUE(QTest::qWaitFor([] { return QXAccountReplyKeeper::keptCount() == 0; }, 5000));
    QCoreApplication::processEvents();
    const AppAccount& account = AppAccount::account();
    EXPECT_EQ(account.isAdvanceAuthenticate(), c.advance);
    EXPECT_EQ(account.phone(), QString::fromUtf8(c.phone));
    EXPECT_EQ(account.email(), QString::fromUtf8(c.email));
    // Only the first authenticate reached the delegate, so nothing was reported after the handler
    // was gone.
    EXPECT_EQ(delegate.events, QStringList { "finishAuth:13800000001" });
}

// A verified code marks the account as advance-authenticated and keeps the phone, a 412 wrong code
// changes nothing, and an accepted email request stores the email without advancing.
INSTANTIATE_TEST_SUITE_P(HandlerGone, AuthenticateHandlerGoneTest,
    ::testing::Values(GoneCase { "verified",
                          [](auto& h) {
                              h.verify(
                                  QStringLiteral("123456"), QXAuthenticateRequestHandler::Phone);
                          },
                          "PUT", FakeServerReply::json(""), true, "13800000001", "" },
        GoneCase { "wrongCode",
            [](auto& h) {
                h.verify(QStringLiteral("123456"), QXAuthenticateRequestHandler::Phone);
            },
            "PUT", FakeServerReply::json("", 412), false, "", "" },
        GoneCase { "mailSent",
            [](auto& h) {
                h.authenticate(QStringLiteral("a@duv.local"), QXAuthenticateRequestHandler::Email);
            },
            "POST", FakeServerReply::json(""), false, "", "a@duv.local" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
