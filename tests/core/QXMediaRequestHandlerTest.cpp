/*
 * Tests QXMediaRequestHandler against a fake server: each operation's request form, how the short
 * link is read and cached, and how deletions change the account's counts. Every test drives the
 * handler through one call and reads what happened from a shared log, written by a delegate that
 * turns each finish or fail callback into one line. The fixture seeds the account counts and
 * answers every route with an empty JSON object. Tests override single routes to return errors,
 * slow replies or a link, and clear the reply cache afterwards so cached answers never cross
 * tests.
 */
#include "core/server/QXMediaRequestHandler.h"

#include "ServerTestFixture.h"
#include "core/model/QXThirdPart.h"
#include "platform/net/NetError.h"
#include "platform/net/RequestQueue.h"

#include <QJsonDocument>
#include <functional>

namespace {

using Call = std::function<void(QXMediaRequestHandler&)>;

// Writes the handler's state at callback time into the log, so tests can check which request type
// and id each callback carries. A finish line takes the id from the callback argument, while a
// fail line reads objectId() from the handler.
class LogMediaDelegate final : public QObject, public QXMediaRequestDelegate
{
public:
    explicit LogMediaDelegate(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    { }
    void requestHandlerDidFinishMediaRequest(QXMediaRequestHandler* handler, qint64 id) override
    {
        *m_log << QStringLiteral("finish type %1 id %2 link %3")
                      .arg(handler->requestType())
                      .arg(id)
                      .arg(handler->shoreUrl());
    }
    void requestHandlerDidFailMediaRequest(
        QXMediaRequestHandler* handler, const QXError& error) override
    {
        *m_log << QStringLiteral("fail type %1 id %2 code %3 sub %4")
                      .arg(handler->requestType())
                      .arg(handler->objectId())
                      .arg(error.code())
                      .arg(error.subCode());
    }

private:
    std::shared_ptr<QStringList> m_log;
};

class MediaHandlerTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        // Starting counts that the deletion test lowers from: 5 feelings and 8 photos.
        AppAccount::account().setCreateEmotionsSize(5);
        AppAccount::account().setCreatePhotosSize(8);
        server.route("*", QStringLiteral("**"), FakeServerReply::json("{}"));
    }

    void TearDown() override
    {
        // The short-link reply is cached, so leaving it would let a later test get its link
        // without a request.
        RequestQueue::shared().replyCache().clear();
        ServerTestFixture::TearDown();
    }

    // Runs one operation and returns what the delegate heard.
    QString run(const Call& call)
    {
        // Compares against the size before the call so only a new entry counts. If nothing
        // arrives, the expectation fails and an empty string is returned.
        const qsizetype before = log->size();
        call(*handler);
        EXPECT_TRUE(waitForLog(before));
        return log->size() > before ? log->last() : QString();
    }

    // The handler keeps only a raw pointer to this delegate. Members are destroyed in reverse
    // order, so the handler, declared later, goes first and never outlives it.
    std::unique_ptr<LogMediaDelegate> delegate = std::make_unique<LogMediaDelegate>(log);
    std::unique_ptr<QXMediaRequestHandler> handler
        = std::make_unique<QXMediaRequestHandler>(delegate.get());
};

// One row per operation: the call to make and the request it must produce.
struct FormCase
{
    const char* name;
    Call call;
    // Expected request verb, path, and query keys in order.
    QByteArray method;
    QString path;
    QStringList queryKeys;
    // Empty means the request must carry no body; otherwise it is compared as a JSON object.
    QByteArray body;
    // The request type number expected in the finish line.
    int type;
    // The id expected in the finish line and, for deletions, as the "ids" query value.
    qint64 reportedId;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

class MediaRequestFormTest : public MediaHandlerTest, public ::testing::WithParamInterface<FormCase>
{
};

TEST_P(MediaRequestFormTest, SendsTheOperationsRequest)
{
    const FormCase& c = GetParam();
    // Only the link is read: every other operation is told by its status, whatever the body.
    server.route("*", QStringLiteral("**"), FakeServerReply::json("OK"));
    // Gives the shortUrl case a link, so it finishes instead of failing on an empty reply.
    server.route("GET", QStringLiteral("media/*/url.cn.json"),
        FakeServerReply::json(R"({"shortUrl":"http://t.example/a1"})"));
    const QString heard = run(c.call);
    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.apiPath, c.path);
    QStringList keys;
    // A query that opens with "&", as the short-link target does, yields an item with an empty
    // name. Skipping it lets "?&session=T" compare as just {"session"}.
    for (const auto& item : sent.queryItems) {
        if (!item.first.isEmpty())
            keys << item.first;
    }
    EXPECT_EQ(keys, c.queryKeys);
    EXPECT_EQ(sent.queryValue("session"), kToken);
    // Deletions carry the object id in "ids", e.g. removePhoto(5002) sends ids=5002.
    if (c.queryKeys.contains("ids")) {
        EXPECT_EQ(sent.queryValue("ids"), QString::number(c.reportedId));
    }
    if (c.body.isEmpty()) {
        EXPECT_TRUE(sent.body.isEmpty());
    } else {
        EXPECT_EQ(sent.jsonBody(), QJsonDocument::fromJson(c.body).object());
    }
    // Only the prefix is checked, because the link part is empty for every operation but the short
    // link.
    EXPECT_TRUE(
        heard.startsWith(QStringLiteral("finish type %1 id %2 ").arg(c.type).arg(c.reportedId)))
        << heard.toStdString();
}

// Types run 1 to 8 in the order listed. For sharing, only Sina and Tencent set a flag; Renren
// sends both flags as 0.
INSTANTIATE_TEST_SUITE_P(Operations, MediaRequestFormTest,
    ::testing::Values(FormCase { "removeFeeling", [](auto& h) { h.removeFeeling(5001); }, "DELETE",
                          "media.cn.json", { "ids", "session" }, "", 1, 5001 },
        FormCase { "removePhoto", [](auto& h) { h.removePhoto(5002); }, "DELETE", "media.cn.json",
            { "ids", "session" }, "", 2, 5002 },
        FormCase { "removeWall", [](auto& h) { h.removeWall(5003); }, "DELETE", "media.cn.json",
            { "ids", "session" }, "", 3, 5003 },
        FormCase { "shareSina", [](auto& h) { h.shareMedia(5001, QXThirdPartSina); }, "POST",
            "media/5001/share.cn.json", { "session" },
            R"({"connect":{"sinaStatus":1,"tencentStatus":0}})", 4, 5001 },
        FormCase { "shareTencent", [](auto& h) { h.shareMedia(5001, QXThirdPartTencent); }, "POST",
            "media/5001/share.cn.json", { "session" },
            R"({"connect":{"sinaStatus":0,"tencentStatus":1}})", 4, 5001 },
        FormCase { "shareRenren", [](auto& h) { h.shareMedia(5001, QXThirdPartRenren); }, "POST",
            "media/5001/share.cn.json", { "session" },
            R"({"connect":{"sinaStatus":0,"tencentStatus":0}})", 4, 5001 },
        FormCase { "comment", [](auto& h) { h.comment(5001, "好看 😀 & <b>"); }, "POST",
            "media/5001/comments.cn.json", { "session" }, R"({"comment":{"body":"好看 😀 & <b>"}})",
            5, 5001 },
        FormCase { "report", [](auto& h) { h.report(5001, "广告"); }, "POST",
            "media/5001/reviews.cn.json", { "session" }, R"({"review":{"description":"广告"}})", 6,
            5001 },
        FormCase { "wallPost", [](auto& h) { h.postWallPost(2002, "到此一游"); }, "POST",
            "users/2002/doodles.cn.json", { "session" }, R"({"medium":{"description":"到此一游"}})",
            7, 2002 },
        FormCase { "shortUrl", [](auto& h) { h.getMediaShortUrl(5001); }, "GET",
            "media/5001/url.cn.json", { "session" }, "", 8, 5001 }),
    [](const auto& info) { return std::string(info.param.name); });

// Checks that the query keeps the server's "?&session=" form and the link is stored on the
// handler. A repeat for the same id must not reach the server, so the request count stays at 1.
TEST_F(MediaHandlerTest, ShortLinkKeepsTheServersQueryFormAndIsCached)
{
    server.route("GET", QStringLiteral("media/*/url.cn.json"),
        FakeServerReply::json(R"({"shortUrl":"http://t.example/a1"})"));
    EXPECT_EQ(run([](auto& h) { h.getMediaShortUrl(5001); }),
        "finish type 8 id 5001 link http://t.example/a1");
    EXPECT_TRUE(server.lastRequest().target.contains("url.cn.json?&session="));
    EXPECT_EQ(handler->shoreUrl(), "http://t.example/a1");

    // Asked again: answered from the reply cache.
    EXPECT_EQ(run([](auto& h) { h.getMediaShortUrl(5001); }),
        "finish type 8 id 5001 link http://t.example/a1");
    EXPECT_EQ(server.requestCount(), 1);
}

// A reply missing "shortUrl" fails with kBadServerResponse as both code and sub code. Because the
// failure is not cached, the retry reaches the server and the count becomes 2.
TEST_F(MediaHandlerTest, ShortLinkReplyWithoutALinkIsAFailureAndNotCached)
{
    server.route("GET", QStringLiteral("media/*/url.cn.json"), FakeServerReply::json("{}"));
    EXPECT_EQ(run([](auto& h) { h.getMediaShortUrl(5001); }),
        QStringLiteral("fail type 8 id 5001 code %1 sub %1").arg(NetErrorCode::kBadServerResponse));
    EXPECT_TRUE(handler->shoreUrl().isEmpty());

    server.route("GET", QStringLiteral("media/*/url.cn.json"),
        FakeServerReply::json(R"({"shortUrl":"http://t.example/b2"})"));
    EXPECT_EQ(run([](auto& h) { h.getMediaShortUrl(5001); }),
        "finish type 8 id 5001 link http://t.example/b2");
    EXPECT_EQ(server.requestCount(), 2);
}

// Starting from 8 photos and 5 feelings, two photo deletions give 6 and one feeling deletion gives
// 4. A wall deletion changes neither count.
TEST_F(MediaHandlerTest, DeletionsLowerTheAccountsCounts)
{
    const AppAccount& account = AppAccount::account();
    run([](auto& h) { h.removePhoto(5002); });
    run([](auto& h) { h.removePhoto(5003); });
    EXPECT_EQ(account.createPhotosSize(), 6);
    run([](auto& h) { h.removeFeeling(5001); });
    EXPECT_EQ(account.createEmotionsSize(), 4);
    run([](auto& h) { h.removeWall(5004); });
    EXPECT_EQ(account.createPhotosSize(), 6);
    EXPECT_EQ(account.createEmotionsSize(), 4);

    // Never below zero.
    AppAccount::account().setCreatePhotosSize(0);
    run([](auto& h) { h.removePhoto(5005); });
    EXPECT_EQ(account.createPhotosSize(), 0);

    // A failed deletion, or one for an account that has gone, changes nothing.
    AppAccount::account().setCreatePhotosSize(3);
    server.route("DELETE", QStringLiteral("media.cn.json"), FakeServerReply::error(400, 404));
    EXPECT_EQ(run([](auto& h) { h.removePhoto(5006); }), "fail type 2 id 5006 code 400 sub 404");
    EXPECT_EQ(account.createPhotosSize(), 3);

    // The reply is delayed 100 ms so the account id can change while the deletion is in flight.
    // The count must then stay at 3.
    server.route("DELETE", QStringLiteral("media.cn.json"), slowReply("", 100));
    const qsizetype before = log->size();
    handler->removePhoto(5007);
    AppAccount::account().setId(5005);
    ASSERT_TRUE(waitForLog(before));
    EXPECT_EQ(account.createPhotosSize(), 3);
}

// The slow deletion (200 ms) finishes after the failing comment. Each callback must still report
// its own request's type and id, not those of the last call made, and the finished feeling
// deletion still lowers the count from 5 to 4.
TEST_F(MediaHandlerTest, OverlappingOperationsReportTheirOwnTypeAndId)
{
    server.route("DELETE", QStringLiteral("media.cn.json"), slowReply("", 200));
    server.route(
        "POST", QStringLiteral("media/*/comments.cn.json"), FakeServerReply::error(400, 2024));
    const qsizetype before = log->size();
    handler->removeFeeling(5001);
    handler->comment(5009, "嗨");
    ASSERT_TRUE(waitForLog(before, 2));
    EXPECT_EQ(logFrom(before),
        QStringList({ "fail type 5 id 5009 code 400 sub 2024", "finish type 1 id 5001 link " }));
    EXPECT_EQ(AppAccount::account().createEmotionsSize(), 4);
}

// Once the delegate is gone, the in-flight deletion must not call it. It must still lower the
// photo count from 8 to 7.
TEST_F(MediaHandlerTest, DestroyedDelegateHearsNothing)
{
    server.route("DELETE", QStringLiteral("media.cn.json"), slowReply("", 100));
    handler->removePhoto(5002);
    delegate.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->hasRequestsInFlight(); }, 5000));
    // Flushes any queued callbacks before checking that the log stayed empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log->isEmpty());
    EXPECT_EQ(AppAccount::account().createPhotosSize(), 7);
}

} // namespace
