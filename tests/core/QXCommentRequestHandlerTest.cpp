/*
 * Tests the comment request handler, which sends remove, reply and report operations and tells a
 * delegate about each one by request type and comment id. The fixture answers every request with
 * an empty 200 reply by default, and LogCommentDelegate writes one line per callback into a shared
 * log, so each test compares log lines. The form cases check the method, path, session query and
 * JSON body of each operation. The other tests check that failures keep their own labels when
 * replies cross, and that a destroyed or detached delegate receives nothing.
 */
#include "core/server/QXCommentRequestHandler.h"

#include "ServerTestFixture.h"
#include "platform/net/NetError.h"

#include <QJsonDocument>
#include <functional>

namespace {

using Call = std::function<void(QXCommentRequestHandler&)>;

// Reads requestType() and commentId() from the handler during the callback, so each line shows the
// labels of the request being reported.
class LogCommentDelegate final : public QObject, public QXCommentRequestDelegate
{
public:
    explicit LogCommentDelegate(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    { }
    void requestHandlerDidFinishCommentRequest(QXCommentRequestHandler* handler, qint64 id) override
    {
        *m_log << QStringLiteral("finish type %1 id %2").arg(handler->requestType()).arg(id);
    }
    void requestHandlerDidFailCommentRequest(
        QXCommentRequestHandler* handler, const QXError& error) override
    {
        *m_log << QStringLiteral("fail type %1 id %2 code %3 sub %4")
                      .arg(handler->requestType())
                      .arg(handler->commentId())
                      .arg(error.code())
                      .arg(error.subCode());
    }

private:
    std::shared_ptr<QStringList> m_log;
};

class CommentHandlerTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        server.route("*", QStringLiteral("**"), FakeServerReply::json(""));
    }

    // Runs one call and returns the newest log line, or an empty string when nothing was logged
    // before waitForLog gave up.
    QString run(const Call& call)
    {
        const qsizetype before = log->size();
        call(*handler);
        EXPECT_TRUE(waitForLog(before));
        return log->size() > before ? log->last() : QString();
    }

    // The delegate is built before the handler so the handler can be given its address; both write
    // to the log provided by the base fixture.
    std::unique_ptr<LogCommentDelegate> delegate = std::make_unique<LogCommentDelegate>(log);
    std::unique_ptr<QXCommentRequestHandler> handler
        = std::make_unique<QXCommentRequestHandler>(delegate.get());
};

struct FormCase
{
    const char* name;
    Call call;
    QByteArray method;
    QString path;
    QByteArray body;
    QString heard;
};

void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommentRequestFormTest : public CommentHandlerTest,
                               public ::testing::WithParamInterface<FormCase>
{
};

TEST_P(CommentRequestFormTest, SendsTheOperationsRequest)
{
    const FormCase& c = GetParam();
    // No operation reads its reply: a 2xx is a success, whatever the body.
    for (const QByteArray& body : { QByteArray(), QByteArray("OK") }) {
        server.route("*", QStringLiteral("**"), FakeServerReply::json(body));
        // The body bytes are streamed to name the variant that failed.
        EXPECT_EQ(run(c.call), c.heard) << body.constData();
    }
    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.apiPath, c.path);
    // The session token is the only query item on every operation.
    EXPECT_EQ(sent.queryItems, (QList<QPair<QString, QString>> { { "session", kToken } }));
    if (c.body.isEmpty()) {
        EXPECT_TRUE(sent.body.isEmpty());
    } else {
        EXPECT_EQ(sent.jsonBody(), QJsonDocument::fromJson(c.body).object());
    }
}

// Request types are 1 for remove, 2 for reply and 3 for report; remove sends no body, while reply
// and report wrap their text in an object named after the operation.
INSTANTIATE_TEST_SUITE_P(Operations, CommentRequestFormTest,
    ::testing::Values(FormCase { "remove", [](auto& h) { h.removeComment(8001); }, "DELETE",
                          "comments/8001.cn.json", "", "finish type 1 id 8001" },
        FormCase { "reply", [](auto& h) { h.reply(8002, "回复 @晴天小鱼: 同去 :)"); }, "POST",
            "comments/8002/reply.cn.json", R"j({"comment":{"body":"回复 @晴天小鱼: 同去 :)"}})j",
            "finish type 2 id 8002" },
        FormCase { "report", [](auto& h) { h.report(8003, "骚扰"); }, "POST",
            "comments/8003/reviews.cn.json", R"({"review":{"description":"骚扰"}})",
            "finish type 3 id 8003" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommentHandlerTest, FailuresReachTheDelegateWithTheirOwnLabels)
{
    server.route("DELETE", QStringLiteral("comments/*.cn.json"), FakeServerReply::json("", 404));
    // The reply operation's answer is delayed, so the remove's 404 is logged first although the
    // remove was sent second.
    FakeServerReply slow = slowReply("", 200);
    server.route("POST", QStringLiteral("comments/*/reply.cn.json"), slow);
    const qsizetype before = log->size();
    handler->reply(8002, "好");
    handler->removeComment(8001);
    ASSERT_TRUE(waitForLog(before, 2));
    EXPECT_EQ(logFrom(before),
        QStringList({ "fail type 1 id 8001 code 404 sub 404", "finish type 2 id 8002" }));
}

TEST_F(CommentHandlerTest, DestroyedDelegateHearsNothing)
{
    server.route("POST", QStringLiteral("comments/*/reviews.cn.json"), slowReply("", 100));
    handler->report(8003, "x");
    // Deleting the delegate while the report is pending must suppress its callback; processEvents
    // flushes any queued delivery before the check.
    delegate.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->hasRequestsInFlight(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(log->isEmpty());
}

TEST_F(CommentHandlerTest, NonObjectDelegateCanBeDetached)
{
    // A delegate that is not a QObject and overrides only the finish callback.
    struct Plain final : QXCommentRequestDelegate
    {
        int calls = 0;
        void requestHandlerDidFinishCommentRequest(QXCommentRequestHandler*, qint64) override
        {
            ++calls;
        }
    };
    Plain plain;
    QXCommentRequestHandler own(&plain);
    own.removeComment(8001);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain.calls == 1; }, 5000));
    // A null delegate detaches it, so the second remove finishes unheard and calls stays at 1.
    own.setDelegate(nullptr);
    own.removeComment(8001);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !own.hasRequestsInFlight(); }, 5000));
    EXPECT_EQ(plain.calls, 1);
}

} // namespace
