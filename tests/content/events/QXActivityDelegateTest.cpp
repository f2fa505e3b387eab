/*
 * Drives QXActivityDelegate against a fake server. Each of its five operations sends one POST
 * under events/<id>/ with the session token as its only query item, and the outcome later reaches
 * one callback of the delegate it was built with. LogActivityDelegate turns every callback into a
 * line of a shared log. run() starts an operation and waits for a new line, so tests compare that
 * line with the callback they expect. SetUp answers every POST with a bare status and comment
 * posts with a comment object; single tests replace routes to get failures, slow replies or bad
 * comment replies.
 */
#include "content/events/QXActivityDelegate.h"

#include "core/ServerTestFixture.h"
#include "publishing/compose/QXPhotoItem.h"

#include <QJsonDocument>
#include <functional>

namespace {

// An id past 32 bits: it must reach the path and the body as it stands.
constexpr qint64 kActivityDelegateBigId = (qint64(1) << 33) + 5;

// Writes every callback it hears into the log.
class LogActivityDelegate final : public QObject, public QXActivityOperationDelegate
{
public:
    // The log is held by shared ownership with the fixture, so its lines stay readable after this
    // delegate is destroyed.
    explicit LogActivityDelegate(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    { }
    void didFinishApply() override { *m_log << QStringLiteral("didFinishApply"); }
    void didFinishInvite() override { *m_log << QStringLiteral("didFinishInvite"); }
    void didFinishShare() override { *m_log << QStringLiteral("didFinishShare"); }
    // The comment is logged as compact JSON, and QJsonObject keeps its keys sorted, so the
    // server's {"id":9001,"body":"同去"} is written as {"body":"同去","id":9001}, as the expected
    // lines spell it.
    void didFinishCommentUpdating(const QJsonObject& comment) override
    {
        *m_log << QStringLiteral("didFinishCommentUpdating ")
                + QString::fromUtf8(QJsonDocument(comment).toJson(QJsonDocument::Compact));
    }
    void didFinishReport() override { *m_log << QStringLiteral("didFinishReport"); }
    // Each failure line carries the error's code and subCode joined by a slash, e.g.
    // "didFailCommentUpdating 400/2024" under the error route used below.
    void didFailCommentUpdating(const QXError& error) override
    {
        *m_log << QStringLiteral("didFailCommentUpdating %1/%2")
                      .arg(error.code())
                      .arg(error.subCode());
    }
    void didFailReportRequest(const QXError& error) override
    {
        *m_log
            << QStringLiteral("didFailReportRequest %1/%2").arg(error.code()).arg(error.subCode());
    }
    // The failure test expects sign-up, invitation and share failures all to arrive here.
    void didFailedOperateObject(const QXError& error) override
    {
        *m_log << QStringLiteral("didFailedOperateObject %1/%2")
                      .arg(error.code())
                      .arg(error.subCode());
    }

private:
    std::shared_ptr<QStringList> m_log;
};

// Implements nothing at all.
class SilentDelegate final : public QObject, public QXActivityOperationDelegate
{
};

using Call = std::function<void(QXActivityDelegate&)>;

class ActivityDelegateTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        // Only a comment's reply is read; the status alone tells the rest, whatever the body.
        server.route("POST", QStringLiteral("**"), FakeServerReply::json("OK"));
        // Comment posts get a body holding the new comment, id 9001, which the comment cases
        // expect to be handed on to the delegate.
        server.route("POST", QStringLiteral("events/*/comments.cn.json"),
            FakeServerReply::json(R"({"id":9001,"body":"同去"})"));
    }

    // Returns the line the operation produced, or an empty string when none arrived in time; the
    // EXPECT records a timeout without stopping the test, so the caller's comparison also fails
    // with a readable value.
    QString run(const Call& call)
    {
        // Counting from the current size makes the wait ignore lines left by earlier cases of the
        // same test.
        const qsizetype before = log->size();
        call(*handler);
        EXPECT_TRUE(waitForLog(before));
        return log->size() > before ? log->last() : QString();
    }

    // Declared before handler, so it is built first and handed to it, and it is destroyed after
    // the handler.
    std::unique_ptr<LogActivityDelegate> delegate = std::make_unique<LogActivityDelegate>(log);
    std::unique_ptr<QXActivityDelegate> handler
        = std::make_unique<QXActivityDelegate>(delegate.get());
};

// Each case clears the recorded requests first, so the single request checked is the operation's
// own.
TEST_F(ActivityDelegateTest, EachOperationPostsItsBodyToItsPathAndHearsItsCallback)
{
    const auto photo
        = std::make_shared<QXPhotoItem>(QStringLiteral("/9j/AAE="), QStringLiteral("jpg"));
    const struct
    {
        const char* name;
        Call call;
        QString path;
        QByteArray body; // "" for none
        QString heard;
    } cases[] {
        { "sign-up", [](auto& h) { h.apply(kActivityDelegateBigId); },
            QStringLiteral("events/%1/applicant.cn.json").arg(kActivityDelegateBigId), "",
            "didFinishApply" },
        { "invitation keeps the order",
            [](auto& h) {
                // kActivityDelegateBigId is 2^33 + 5 = 8589934597, so the middle id is 8589934598;
                // the body must carry it whole, with the three ids in the order given rather than
                // sorted.
                h.invite(kActivityDelegateBigId, { 1003, kActivityDelegateBigId + 1, 1002 });
            },
            QStringLiteral("events/%1/invitation.cn.json").arg(kActivityDelegateBigId),
            R"({"ids":[1003,8589934598,1002]})", "didFinishInvite" },
        { "share to Sina", [](auto& h) { h.share(71, 1); }, "events/71/share.cn.json",
            R"({"connect":{"sinaStatus":1}})", "didFinishShare" },
        { "share to Tencent", [](auto& h) { h.share(71, 2); }, "events/71/share.cn.json",
            R"({"connect":{"tencentStatus":1}})", "didFinishShare" },
        { "comment with text only", [](auto& h) { h.comment(72, QStringLiteral("同去"), nullptr); },
            "events/72/comments.cn.json", R"({"comment":{"body":"同去"}})",
            R"(didFinishCommentUpdating {"body":"同去","id":9001})" },
        { "comment with a photo only", [photo](auto& h) { h.comment(72, QString(), photo); },
            "events/72/comments.cn.json",
            R"({"comment":{"medium":{"data":"/9j/AAE=","mimeType":"jpg"}}})",
            R"(didFinishCommentUpdating {"body":"同去","id":9001})" },
        { "comment with both", [photo](auto& h) { h.comment(72, QStringLiteral("看"), photo); },
            "events/72/comments.cn.json",
            R"({"comment":{"body":"看","medium":{"data":"/9j/AAE=","mimeType":"jpg"}}})",
            R"(didFinishCommentUpdating {"body":"同去","id":9001})" },
        { "comment with neither", [](auto& h) { h.comment(72, QString(), nullptr); },
            "events/72/comments.cn.json", R"({"comment":{}})",
            R"(didFinishCommentUpdating {"body":"同去","id":9001})" },
        { "report", [](auto& h) { h.report(kActivityDelegateBigId, QStringLiteral("广告")); },
            QStringLiteral("events/%1/reviews.cn.json").arg(kActivityDelegateBigId),
            R"({"review":{"description":"广告"}})", "didFinishReport" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        EXPECT_EQ(run(c.call), c.heard);
        ASSERT_EQ(server.requestCount(), 1);
        const FakeServerRequest sent = server.lastRequest();
        EXPECT_EQ(sent.method, QByteArray("POST"));
        EXPECT_EQ(sent.apiPath, c.path);
        EXPECT_EQ(sent.queryItems, (QList<QPair<QString, QString>> { { "session", kToken } }));
        // Matched with startsWith, so further parameters after the charset still pass.
        EXPECT_TRUE(sent.header("content-type").startsWith("application/json; charset=UTF-8"));
        // Sign-up sends no body, which an empty case body stands for; other bodies are compared as
        // parsed JSON, so key order and spacing do not matter.
        if (QByteArray(c.body).isEmpty()) {
            EXPECT_TRUE(sent.body.isEmpty());
        } else {
            EXPECT_EQ(sent.jsonBody(), QJsonDocument::fromJson(c.body).object());
        }
    }
}

TEST_F(ActivityDelegateTest, AGuestStillSendsItsTokenAsTheSession)
{
    // An anonymous account must still send the same session item.
    AppAccount::account().setType(QXAccountTypeAnonymous);
    run([](auto& h) { h.apply(5); });
    EXPECT_EQ(server.lastRequest().queryItems,
        (QList<QPair<QString, QString>> { { "session", kToken } }));
}

TEST_F(ActivityDelegateTest, FailuresGoToTheCallbackOfTheirOperation)
{
    // Every operation, the comment included, expects this route's 400/2024, each through the
    // failure callback of its own kind.
    server.route("POST", QStringLiteral("**"), FakeServerReply::error(400, 2024));
    const struct
    {
        const char* name;
        Call call;
        QString heard;
    } cases[] {
        { "sign-up", [](auto& h) { h.apply(1); }, "didFailedOperateObject 400/2024" },
        { "invitation", [](auto& h) { h.invite(1, { 2 }); }, "didFailedOperateObject 400/2024" },
        { "share", [](auto& h) { h.share(1, 1); }, "didFailedOperateObject 400/2024" },
        { "comment", [](auto& h) { h.comment(1, QStringLiteral("x"), nullptr); },
            "didFailCommentUpdating 400/2024" },
        { "report", [](auto& h) { h.report(1, QStringLiteral("x")); },
            "didFailReportRequest 400/2024" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.call), c.heard);
    }
}

TEST_F(ActivityDelegateTest, ACommentAnsweredWithoutTheNewCommentIsAFailure)
{
    // An empty body and a body that is not a comment object both count as a bad reply, reported
    // with kBadServerResponse as both code and subCode.
    for (const QByteArray& body : { QByteArray(), QByteArray("OK") }) {
        server.route(
            "POST", QStringLiteral("events/*/comments.cn.json"), FakeServerReply::json(body));
        EXPECT_EQ(run([](auto& h) { h.comment(3, QStringLiteral("好"), nullptr); }),
            QStringLiteral("didFailCommentUpdating %1/%1").arg(NetErrorCode::kBadServerResponse))
            << body.constData();
    }
}

TEST_F(ActivityDelegateTest, AShareToAnUnknownPlatformSendsNothingAndFailsLater)
{
    const qsizetype before = log->size();
    // Platform 3 is neither of the two platforms, 1 and 2, that the first test shares to.
    handler->share(4, 3);
    // Not at once: the caller puts up its indicator after asking.
    EXPECT_EQ(log->size(), before);
    ASSERT_TRUE(waitForLog(before));
    EXPECT_TRUE(log->last().startsWith(QStringLiteral("didFailedOperateObject")));
    // The failure arrives although no request reached the server.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ActivityDelegateTest, ConcurrentOperationsAreEachReportedAsThemselves)
{
    // Sign-up is asked first but answered 300 ms late, while the share fails at once, so the log
    // must show the share's failure before the sign-up's success, each under its own callback.
    FakeServerReply slow = slowReply("", 300);
    server.route("POST", QStringLiteral("events/*/applicant.cn.json"), slow);
    server.route(
        "POST", QStringLiteral("events/*/share.cn.json"), FakeServerReply::error(500, 500));
    const qsizetype before = log->size();
    handler->apply(1);
    handler->share(2, 2);
    ASSERT_TRUE(waitForLog(before, 2));
    EXPECT_EQ(logFrom(before), QStringList({ "didFailedOperateObject 500/500", "didFinishApply" }));
}

TEST_F(ActivityDelegateTest, NobodyHearsOnceTheDelegateOrTheHandlerHasGone)
{
    // Every POST is answered 150 ms late, leaving time to destroy the delegate before the reply
    // arrives.
    server.route("POST", QStringLiteral("**"), slowReply("", 150));
    const qsizetype before = log->size();
    handler->apply(1);
    delegate.reset();
    // Waiting until the request was sent and is no longer in flight makes sure the reply was
    // handled, not merely pending, before checking that nothing was logged.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.requestCount() > 0 && !handler->hasRequestsInFlight(); }, 5000))
        << "the reply came";
    EXPECT_EQ(log->size(), before);

    // A handler destroyed with a request in flight drops it without a word.
    auto other = std::make_unique<LogActivityDelegate>(log);
    auto doomed = std::make_unique<QXActivityDelegate>(other.get());
    doomed->invite(1, { 2 });
    // The handler is destroyed while its invitation still waits on the slow route.
    doomed.reset();
    // A request sent after it, on the same slow route, is answered after it would have been.
    SilentDelegate silent;
    // The witness's delegate overrides nothing, so a new log line could only come from the
    // destroyed handler or its delegate.
    QXActivityDelegate witness(&silent);
    witness.apply(1);
    // Its reply comes after the destroyed handler's would have, so an unchanged log shows that
    // reply went unheard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !witness.hasRequestsInFlight(); }, 5000));
    EXPECT_EQ(log->size(), before);
}

TEST_F(ActivityDelegateTest, ADelegateThatImplementsNothingIsHarmless)
{
    SilentDelegate silent;
    QXActivityDelegate quiet(&silent);
    quiet.apply(1);
    quiet.comment(1, QStringLiteral("x"), nullptr);
    // Platform 9 sends nothing, so exactly two requests are expected, from apply and comment, and
    // their replies must be handled with a delegate that overrides no callback.
    quiet.share(1, 9);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return server.requestCount() == 2 && !quiet.hasRequestsInFlight(); }, 5000));
}

} // namespace
