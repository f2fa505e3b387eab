/*
 * Checks the feedback composer against a fake server: its settings, which texts it sends or
 * refuses, the query session for members and guests, the photo as medium, and what the member sees
 * on success, on failure and on closing mid-send. A default route answers the feedback POST with
 * an empty JSON success, and tests that need a delay or a failure route it again. The photo pane
 * in the registry is swapped for one that always returns a fixed photo item. TearDown removes it
 * so no later test inherits it.
 */
#include "account/about/QXFeedBackViewController.h"

#include "AboutTestSupport.h"
#include "account/about/FeedbackDelegate.h"
#include "publishing/compose/QXPhotoItem.h"
#include "shell/style/QXBarButtonItem.h"
#include "support/LaterReply.h"

#include <QJsonObject>

namespace {

const QString kFeedbackPath = QStringLiteral("/api/systems/feedback.cn.json");

// The photo slot with a chosen photo, so a test needs no picker.
class ChosenPhotoPane final : public QXViewController, public QXPostControllerDelegate
{
public:
    QXPostItemPtr getSelectedValue() const override
    {
        // Fixed data and type, checked as medium data and mimeType in PhotoTravelsAsMedium.
        return std::make_shared<QXPhotoItem>(QStringLiteral("/9j/AAE="), QStringLiteral("jpg"));
    }
};

class FeedbackTest : public AboutTest
{
protected:
    void SetUp() override
    {
        AboutTest::SetUp();
        m_server.route("POST", kFeedbackPath, FakeServerReply::json({}));
    }

    void TearDown() override
    {
        QXPostPaneRegistry::unregisterPane(QXPostPanePhoto);
        AboutTest::TearDown();
    }

    QXFeedBackViewController* openFeedback(bool withPhoto = false)
    {
        if (withPhoto) {
            // Registered before the push, so the screen created there finds this pane.
            QXPostPaneRegistry::registerPane(QXPostPanePhoto,
                [](QXPostController*) { return std::make_unique<ChosenPhotoPane>(); });
        }
        m_screen = push(new QXFeedBackViewController);
        return m_screen;
    }

    void tapDone()
    {
        // The right bar item is the "完成" button. A null cast fails the test here instead of
        // crashing on trigger.
        auto* done = qobject_cast<QXBarButtonItem*>(m_screen->rightBarItem());
        ASSERT_NE(done, nullptr);
        done->trigger();
        settle();
    }

    /// Types `text`, taps "完成" and waits for the request the server got.
    FakeServerRequest send(const QString& text)
    {
        m_screen->setText(text);
        tapDone();
        // Waits only for the first request. The server is new for each test, so the last request
        // is this send's.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() > 0; }, 8000));
        return m_server.lastRequest();
    }

    QPointer<QXFeedBackViewController> m_screen;
};

TEST_F(FeedbackTest, IsTheFeedbackComposer)
{
    QXFeedBackViewController* screen = openFeedback();
    EXPECT_EQ(screen->title(), QStringLiteral("意见反馈"));
    EXPECT_EQ(screen->type(), QXPostTypeFeedback);
    EXPECT_EQ(screen->maxCharacters(), 245);
    EXPECT_EQ(
        screen->ploceholder(), QStringLiteral("请输入意见和建议（匿名反馈请提供邮箱和昵称）"));
    EXPECT_NE(screen->delegate(), nullptr);
}

struct TextCase
{
    const char* name;
    QString typed;
    QString sent; // empty: refused with the length alert
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeedbackTextTest : public FeedbackTest, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(FeedbackTextTest, SendsOneTo245CharactersOfTextWithoutMarkup)
{
    const TextCase& c = GetParam();
    openFeedback();
    m_screen->setText(c.typed);
    tapDone();
    // An empty sent value marks a refused case: the length alert shows, nothing reaches the
    // server, and the screen stays with its text.
    if (c.sent.isEmpty()) {
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|请输入1~245个字符间长度的意见反馈!"));
        EXPECT_EQ(m_server.requestCount(), 0);
        EXPECT_EQ(m_stack->topScreen(), m_screen.data());
        EXPECT_EQ(m_screen->text(), c.typed);
        return;
    }
    // comment.body is compared with the trimmed, tag-free text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 8000));
    const QJsonObject comment = m_server.lastRequest().jsonBody().value(u"comment").toObject();
    EXPECT_EQ(comment.value(u"body").toString(), c.sent);
}

// Refused are empty text, blanks only, tags only, blanks between tags and 246 characters. 245
// passes, and 245 characters wrapped in blanks and <b> tags still pass, because only what is sent
// counts.
INSTANTIATE_TEST_SUITE_P(Texts, FeedbackTextTest,
    ::testing::Values(TextCase { "Empty", QString(), QString() },
        TextCase { "BlanksAndLineBreaks", QStringLiteral(" \n\t \n"), QString() },
        TextCase { "TagsOnly", QStringLiteral("<p><br/></p>"), QString() },
        // Blanks between tags are no text either once the tags are gone.
        TextCase { "BlanksBetweenTags", QStringLiteral("<p> </p>\n<b>\n</b>"), QString() },
        TextCase { "Exactly245", QString(245, u'意'), QString(245, u'意') },
        TextCase { "Exactly246", QString(246, u'意'), QString() },
        // The limit counts what is sent: trimmed and without tags.
        TextCase { "245AfterTrimAndTags",
            QStringLiteral("  <b>") + QString(245, u'见') + QStringLiteral("</b>\n"),
            QString(245, u'见') },
        TextCase {
            "Trimmed", QStringLiteral("\n  地图加载太慢了 \n"), QStringLiteral("地图加载太慢了") },
        TextCase { "MarkupRemoved", QStringLiteral("请<a href='x'>看看</a>这个"),
            QStringLiteral("请看看这个") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackTest, MemberSendsWithTheSessionAndWithoutMediumWhenThereIsNoPhoto)
{
    openFeedback();
    const FakeServerRequest request = send(QStringLiteral("很好用"));
    // A member's token goes as session and never as anonymitySession, and with no photo the
    // comment has no medium key.
    EXPECT_EQ(request.queryValue(QStringLiteral("session")), QStringLiteral("session-7"));
    EXPECT_FALSE(request.hasQueryItem(QStringLiteral("anonymitySession")));
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
    const QJsonObject comment = request.jsonBody().value(u"comment").toObject();
    EXPECT_EQ(comment.value(u"body").toString(), QStringLiteral("很好用"));
    EXPECT_FALSE(comment.contains(u"medium"));
}

TEST_F(FeedbackTest, GuestSendsWithTheAnonymousSession)
{
    becomeGuest();
    openFeedback();
    const FakeServerRequest request = send(QStringLiteral("怎么注册？我的邮箱 a@b.example"));
    // A guest's token goes as anonymitySession instead.
    EXPECT_EQ(request.queryValue(QStringLiteral("anonymitySession")), QStringLiteral("guest-3"));
    EXPECT_FALSE(request.hasQueryItem(QStringLiteral("session")));
}

TEST_F(FeedbackTest, PhotoTravelsAsMedium)
{
    openFeedback(true);
    const FakeServerRequest request = send(QStringLiteral("照片里的错误"));
    const QJsonObject medium
        = request.jsonBody().value(u"comment").toObject().value(u"medium").toObject();
    EXPECT_EQ(medium.value(u"data").toString(), QStringLiteral("/9j/AAE="));
    EXPECT_EQ(medium.value(u"mimeType").toString(), QStringLiteral("jpg"));
}

TEST_F(FeedbackTest, SuccessThanksTheMemberAndCloses)
{
    // The 300 ms delay keeps the request in flight long enough to see the loading alert and tap
    // again.
    m_server.route("POST", kFeedbackPath, [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json({});
        reply.delayMs = 300;
        return reply;
    });
    openFeedback();
    m_screen->setText(QStringLiteral("谢谢"));
    tapDone();
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在反馈..."));
    // A second tap while it travels sends nothing more.
    tapDone();
    ASSERT_TRUE(
        waitForAlert(QStringLiteral("反馈成功|感谢你的反馈，我们会在一个工\n作日内给回复")));
    // Exactly one request, despite the second tap.
    EXPECT_EQ(m_server.requestCount(), 1);
    // The screen closes on its own and leaves the success alert to be answered with 确定.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() != m_screen.data(); }, 3000));
    const DriverResult answered = runLine(QStringLiteral("alert 确定"));
    EXPECT_TRUE(answered.ok) << answered.message.toStdString();
}

class FeedbackFailureTest : public FeedbackTest, public ::testing::WithParamInterface<ServerFailure>
{
};

TEST_P(FeedbackFailureTest, FailureKeepsTheScreenAndItsText)
{
    m_server.route("POST", kFeedbackPath, GetParam().reply);
    openFeedback();
    m_screen->setText(QStringLiteral("发不出去"));
    tapDone();
    ASSERT_TRUE(waitForAlert(QStringLiteral("反馈失败|服务器或网络异常,请稍后重试")));
    EXPECT_EQ(alerts().size(), 1) << "the loading indicator gave way";
    EXPECT_EQ(m_stack->topScreen(), m_screen.data());
    EXPECT_EQ(m_screen->text(), QStringLiteral("发不出去"));
}

// Every failure in serverFailures, from 304 to a dropped connection, gives the same alert.
INSTANTIATE_TEST_SUITE_P(Failures, FeedbackFailureTest, ::testing::ValuesIn(serverFailures()),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackTest, ScreenClosedWhileSendingHearsNothing)
{
    m_server.route("POST", kFeedbackPath, [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json({});
        reply.delayMs = 300;
        return reply;
    });
    openFeedback();
    m_screen->setText(QStringLiteral("马上关掉"));
    tapDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 8000));
    m_stack->pop(false);
    settle();
    // m_screen is a QPointer, so it is null once the popped screen is destroyed.
    ASSERT_TRUE(m_screen.isNull());
    // Answered in order: the screen's reply has come and gone before a later one.
    ASSERT_TRUE(waitForALaterReply(QUrl(m_server.origin() + kFeedbackPath), "POST"));
    // No alert at all: neither success nor failure of the closed screen is shown.
    EXPECT_TRUE(alerts().isEmpty()) << alerts().join(u',').toStdString();
}

} // namespace
