#include "content/detail/MediaDetailRefresh.h"
#include "content/detail/MediaDetailReplyComposeController.h"
#include "content/detail/MediaDetailReportComposeController.h"
#include "publishing/publish/PublishScreenTestSupport.h"

namespace {

// Stands in for the medium's detail screen under the composers.
class DetailScreen final : public Screen, public MediaDetailRefresh
{
public:
    // Records the flag only. Each case resets it before opening a composer and reads it after the
    // composer leaves.
    void setNeedRefresh(bool needRefresh) override { this->needRefresh = needRefresh; }
    bool needRefresh = false;
};

QJsonObject commentBody(const QString& text)
{
    return { { "comment", QJsonObject { { "body", text } } } };
}

QJsonObject reviewBody(const QString& text)
{
    return { { "review", QJsonObject { { "description", text } } } };
}

class MediaDetailComposeTest : public PublishScreenTest
{
protected:
    void SetUp() override
    {
        PublishScreenTest::SetUp();
        // The stack takes ownership of `below`. The fixture keeps the raw pointer for delegates
        // and top-screen checks.
        m_stack->push(std::unique_ptr<Screen>(below), false);
        settle();
    }

    template <class Composer> Composer* show(Composer* composer)
    {
        // The delegate is set before the composer opens, so a refresh request from it lands on
        // `below`.
        composer->setDelegate(below);
        return open(composer);
    }
    template <class Composer> Composer* show(std::unique_ptr<Composer> composer)
    {
        // Releases ownership into the raw-pointer overload, which hands the composer to open().
        return show(composer.release());
    }

    DetailScreen* below = new DetailScreen;
};

TEST_F(MediaDetailComposeTest, EachComposerSendsToItsItemsPathAndLeaves)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<MediaDetailComposeController>()> make;
        const char* title;
        // With an empty value the report keeps its preset text, and the expected body carries that
        // preset.
        const char* typed; // "" keeps the preset text
        const char* path;
        QJsonObject body;
        const char* note; // the alert left once it has gone, "" for none
    } cases[] {
        { "comment", [] { return MediaDetailReplyComposeController::initWithMediaId(77); }, "评论",
            "好看", "media/77/comments.cn.json", commentBody(QStringLiteral("好看")), "" },
        { "reply", [] { return MediaDetailReplyComposeController::initWithCommentId(88); }, "回复",
            "同意", "comments/88/reply.cn.json", commentBody(QStringLiteral("同意")), "" },
        { "medium report", [] { return MediaDetailReportComposeController::initWithMediaId(77); },
            "举报", "", "media/77/reviews.cn.json",
            reviewBody(QStringLiteral("这是一条不良信息，我要举报")), "举报|举报成功!" },
        { "comment report",
            [] { return MediaDetailReportComposeController::initWithCommentId(88); }, "举报", "",
            "comments/88/reviews.cn.json", reviewBody(QStringLiteral("这是一条不良信息，我要举报")),
            "举报|举报成功!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearRequests();
        below->needRefresh = false;
        // Held as a QPointer, which becomes null rather than dangling if the composer is deleted
        // after it leaves.
        QPointer<MediaDetailComposeController> composer = show(c.make());
        EXPECT_EQ(composer->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(composer->maxCharacters(), 140);
        if (*c.typed)
            composer->setText(QStringLiteral("  ") + QString::fromUtf8(c.typed) + u'\n');
        tapDone(composer);
        // Waits for the composer to leave, which follows a successful post.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));
        ASSERT_EQ(m_server.requestCount(), 1);
        const FakeServerRequest sent = m_server.lastRequest();
        EXPECT_EQ(sent.method, QStringLiteral("POST"));
        EXPECT_EQ(sent.apiPath, QString::fromLatin1(c.path));
        EXPECT_EQ(sent.queryValue(QStringLiteral("session")), QStringLiteral("token"));
        EXPECT_EQ(sent.jsonBody(), c.body);
        // A comment or reply makes the detail reload; a report tells only the member.
        EXPECT_EQ(below->needRefresh, QString::fromUtf8(c.title) != QStringLiteral("举报"));
        settle();
        // Reports leave a success alert. It is dismissed before the next case, or it would stay
        // above the next composer.
        EXPECT_EQ(topAlert(), QString::fromUtf8(c.note));
        if (*c.note) {
            ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
            settle();
        }
    }
}

TEST_F(MediaDetailComposeTest, RefusesEmptyAndOverlongTexts)
{
    const struct
    {
        QString text;
        const char* alert;
    } cases[] {
        { QStringLiteral(" \n \n "), "文字不能为空" },
        { QString(141, u'字'), "你最多只能写140个字" },
    };
    // The first text is only whitespace, so it is empty once trimmed. The second is 141
    // characters, one over the limit. Each is refused with an alert, sends nothing, and leaves the
    // composer on top.
    for (const auto& c : cases) {
        MediaDetailReplyComposeController* reply
            = show(MediaDetailReplyComposeController::initWithMediaId(5));
        reply->setText(c.text);
        tapDone(reply);
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.alert));
        EXPECT_EQ(m_server.requestCount(), 0);
        EXPECT_EQ(m_stack->topScreen(), reply);
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
        // Cancelling closes the refused composer, so the next case opens a fresh one.
        tapCancel(reply);
        settle();
    }
    // Exactly 140 once trimmed goes out.
    MediaDetailReplyComposeController* reply
        = show(MediaDetailReplyComposeController::initWithMediaId(5));
    // Exactly 140 characters sit between two spaces. The limit is counted after trimming, so this
    // passes, and the body holds the trimmed 140.
    reply->setText(QStringLiteral(" ") + QString(140, u'字') + u' ');
    tapDone(reply);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000));
    EXPECT_EQ(m_server.lastRequest().jsonBody(), commentBody(QString(140, u'字')));
}

TEST_F(MediaDetailComposeTest, AFailureSaysSoAndKeepsTheTextForAnotherTry)
{
    // Every POST path answers 500, so both composers fail.
    m_server.route("POST", QStringLiteral("**"), FakeServerReply::error(500, 500));
    MediaDetailReplyComposeController* reply
        = show(MediaDetailReplyComposeController::initWithCommentId(9));
    reply->setText(QStringLiteral("说得对"));
    tapDone(reply);
    waitForAnswer();
    EXPECT_EQ(topAlert(), QStringLiteral("失败|发表失败，请重试!"));
    EXPECT_EQ(m_stack->topScreen(), reply);
    EXPECT_EQ(reply->text(), QStringLiteral("说得对"));
    // A failed post must not ask the detail screen to reload.
    EXPECT_FALSE(below->needRefresh);
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();

    MediaDetailReportComposeController* report
        = show(MediaDetailReportComposeController::initWithMediaId(9));
    tapDone(report);
    waitForAnswer();
    EXPECT_EQ(topAlert(), QStringLiteral("失败|举报失败, 请重试!"));
    EXPECT_EQ(m_stack->topScreen(), report);
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();

    // The server answers again: "完成" once more sends the same text.
    m_server.route("POST", QStringLiteral("**"), FakeServerReply::json("{}"));
    m_server.clearRequests();
    // Cancelling the report uncovers the reply composer, which still holds its text. Tapping done
    // on it again posts that same text to the now-answering server.
    tapCancel(report);
    settle();
    tapDone(reply);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));
    EXPECT_EQ(m_server.lastRequest().jsonBody(), commentBody(QStringLiteral("说得对")));
    EXPECT_TRUE(below->needRefresh);
}

} // namespace
