/*
 * Drives the event comment, reply and report composers against a fake server, and checks three
 * things: the request each one posts, what the detail screen under it hears through the operation
 * delegate, and the alert left behind. The fixture routes the three POST paths and pushes an
 * EventScreen without animation. show points a composer's delegate at that screen and opens it.
 * Each test then sets text, taps done, waits for the stack to come back to the screen below, and
 * inspects the requests the fake server recorded. EventScreen records each finished comment as
 * compact JSON, so a case can compare a single string.
 */
#include "content/events/ActivityCommentViewController.h"
#include "content/events/ActivityReportViewController.h"
#include "content/events/InstallEvents.h"
#include "core/navigation/AppMap.h"
#include "publishing/publish/PublishScreenTestSupport.h"
#include "tests/support/LaterReply.h"

#include <QJsonDocument>

namespace {

// 2^32 + 77 = 4294967373 does not fit in 32 bits, so the paths built from it below match only if
// the composers pass the whole id through.
constexpr qint64 kBigId = (qint64(1) << 32) + 77;

// Stands in for the event's detail screen under the composers.
class EventScreen final : public Screen, public QXActivityOperationDelegate
{
public:
    // QJsonObject keeps its keys sorted. So the server's {"id":9001,"bodyV3_1":...} is heard as
    // {"bodyV3_1":...,"id":9001}, which is the order the first case expects.
    void didFinishCommentUpdating(const QJsonObject& comment) override
    {
        heard << QString::fromUtf8(QJsonDocument(comment).toJson(QJsonDocument::Compact));
    }
    // Holds one entry per delegate call, in call order. Tests clear it between cases and join it
    // with spaces to compare.
    QStringList heard;
};

// Builds the body expected for a comment or a reply: the text nested under comment.body.
QJsonObject commentBody(const QString& text)
{
    return { { "comment", QJsonObject { { "body", text } } } };
}

// Builds the body expected for a report: the text nested under review.description.
QJsonObject reviewBody(const QString& text)
{
    return { { "review", QJsonObject { { "description", text } } } };
}

class ActivityComposeTest : public PublishScreenTest
{
protected:
    void SetUp() override
    {
        PublishScreenTest::SetUp();
        // Only the event comment route answers with JSON content, so only that composer gives the
        // delegate something to hear. The reply route answers with an empty JSON reply.
        m_server.route("POST", QStringLiteral("events/*/comments.cn.json"),
            FakeServerReply::json(R"({"id":9001,"bodyV3_1":"同去"})"));
        m_server.route(
            "POST", QStringLiteral("comments/*/reply.cn.json"), FakeServerReply::json(""));
        // The ** pattern covers both events/<id>/reviews and comments/<id>/reviews, so one route
        // serves both kinds of report.
        m_server.route("POST", QStringLiteral("**/reviews.cn.json"), FakeServerReply::json(""));
        // The stack takes ownership of below. The fixture keeps only the raw pointer to check what
        // it heard and to compare it with the top screen.
        m_stack->push(std::unique_ptr<Screen>(below), false);
        settle();
    }

    // Passing withDelegate false leaves the delegate unset. The class-name test uses this to check
    // that a composer built through AppMap still reaches the screen beneath.
    template <class Composer> Composer* show(Composer* composer, bool withDelegate = true)
    {
        if (withDelegate)
            composer->setDelegate(below);
        return open(composer);
    }
    // Releases the unique_ptr before opening, so the composer is not destroyed when this overload
    // returns. Callers keep the raw pointer.
    template <class Composer>
    Composer* show(std::unique_ptr<Composer> composer, bool withDelegate = true)
    {
        return show(composer.release(), withDelegate);
    }

    EventScreen* below = new EventScreen;
};

TEST_F(ActivityComposeTest, EachComposerSendsToItsItemsPathAndLeaves)
{
    // Replies and reports get empty reply bodies, so only the event comment hands JSON to the
    // delegate. Reports hear nothing and leave a success alert instead.
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<MediaDetailComposeController>()> make;
        const char* title;
        int postType;
        const char* typed; // "" keeps the preset text
        QString path;
        QJsonObject body;
        const char* heard; // what the screen below hears, "-" for nothing
        const char* note; // the alert left once it has gone, "" for none
    } cases[] {
        { "event comment", [] { return ActivityCommentViewController::initWithActivityId(kBigId); },
            "评论", QXPostTypePhotoComment, "同去",
            QStringLiteral("events/%1/comments.cn.json").arg(kBigId),
            commentBody(QStringLiteral("同去")), R"({"bodyV3_1":"同去","id":9001})", "" },
        { "reply", [] { return ActivityCommentViewController::initWithCommentId(kBigId + 1); },
            "回复", QXPostTypeComment, "好啊",
            QStringLiteral("comments/%1/reply.cn.json").arg(kBigId + 1),
            commentBody(QStringLiteral("好啊")), "{}", "" },
        { "event report", [] { return ActivityReportViewController::initWithActivityId(kBigId); },
            "举报", QXPostTypeReport, "", QStringLiteral("events/%1/reviews.cn.json").arg(kBigId),
            reviewBody(QStringLiteral("这是一条不良信息，我要举报")), "-", "成功|举报成功!" },
        { "comment report", [] { return ActivityReportViewController::initWithCommentId(88); },
            "举报", QXPostTypeReport, "", QStringLiteral("comments/88/reviews.cn.json"),
            reviewBody(QStringLiteral("这是一条不良信息，我要举报")), "-", "成功|举报成功!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearRequests();
        below->heard.clear();
        // Held through QPointer, which becomes null if the composer object is deleted after it
        // leaves the stack.
        QPointer<MediaDetailComposeController> composer = show(c.make());
        EXPECT_EQ(composer->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(composer->type(), c.postType);
        // All four composers share the same 140-character limit.
        EXPECT_EQ(composer->maxCharacters(), 140);
        // Typed text gets a blank and a line break in front and a line break after, so the body
        // checks also prove the ends are trimmed before sending. Report cases type nothing and
        // post the preset text.
        if (*c.typed)
            composer->setText(QStringLiteral(" \n") + QString::fromUtf8(c.typed) + u'\n');
        tapDone(composer);
        // Seeing the screen below on top again is the sign that the post finished and the composer
        // left.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));
        // clearRequests at the top of the loop makes this a per-composer count: each case must
        // send exactly one request.
        ASSERT_EQ(m_server.requestCount(), 1);
        const FakeServerRequest sent = m_server.lastRequest();
        EXPECT_EQ(sent.method, QByteArray("POST"));
        EXPECT_EQ(sent.apiPath, c.path);
        EXPECT_EQ(sent.queryValue(QStringLiteral("session")), QStringLiteral("token"));
        EXPECT_EQ(sent.jsonBody(), c.body);
        // The "-" marker maps to an empty join, meaning the delegate was never called.
        EXPECT_EQ(below->heard.join(u' '),
            QString::fromUtf8(c.heard) == u"-" ? QString() : QString::fromUtf8(c.heard));
        settle();
        // The alert is read only after settle, once the composer has gone. An empty note means no
        // alert is left.
        EXPECT_EQ(topAlert(), QString::fromUtf8(c.note));
        // The report's success alert is dismissed so it cannot show up in the next case's topAlert
        // check.
        if (*c.note) {
            ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
            settle();
        }
    }
}

TEST_F(ActivityComposeTest, ShowsItsOwnLoadingNoteWhileTheTextTravels)
{
    // Every reply is delayed by 400 ms, which keeps the loading note up long enough to read it and
    // to tap done a second time.
    FakeServerReply slow = FakeServerReply::json(R"({"id":1})");
    slow.delayMs = 400;
    m_server.route("POST", QStringLiteral("**"), slow);
    const struct
    {
        std::function<std::unique_ptr<MediaDetailComposeController>()> make;
        const char* loading;
    } cases[] {
        { [] { return ActivityCommentViewController::initWithActivityId(3); },
            "loading|正在发布..." },
        { [] { return ActivityReportViewController::initWithActivityId(3); },
            "loading|正在处理请求..." },
    };
    for (const auto& c : cases) {
        MediaDetailComposeController* composer = show(c.make());
        composer->setText(QStringLiteral("好"));
        tapDone(composer);
        // Comments and reports show different loading texts.
        EXPECT_EQ(topAlert(), QString::fromUtf8(c.loading));
        // A second tap while it travels sends nothing more.
        tapDone(composer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));
        settle();
        // Reports leave a success alert and comments leave none, so the alert is dismissed only
        // when one is present.
        if (!topAlert().isEmpty()) {
            ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
        }
        settle();
    }
    // Two cases and one request each: the second tap during the delay sent nothing.
    EXPECT_EQ(m_server.requestCount(), 2);
}

TEST_F(ActivityComposeTest, AnEventCommentCarriesTheChosenPhotoAndAReplyNever)
{
    // The chosen photo is expected back in the comment body as the data and mimeType pair below.
    choosePhoto();
    const QJsonObject photo { { "data", "/9j/AAE=" }, { "mimeType", "jpg" } };
    ActivityCommentViewController* comment
        = show(ActivityCommentViewController::initWithActivityId(6));
    comment->setText(QStringLiteral("看这张"));
    tapDone(comment);
    // Waits for the request rather than for the pop, so the body can be checked as soon as it is
    // sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000));
    EXPECT_EQ(m_server.lastRequest().jsonBody(),
        (QJsonObject { { "comment",
            QJsonObject { { "body", QStringLiteral("看这张") }, { "medium", photo } } } }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));

    ActivityCommentViewController* reply
        = show(ActivityCommentViewController::initWithCommentId(7));
    // A reply's post type does not show the photo pane. So even though a photo is still chosen, it
    // must stay out of the reply's body.
    EXPECT_FALSE(QXPostTypes::showsPane(reply->type(), QXPostPanePhoto));
    reply->setText(QStringLiteral("回你"));
    tapDone(reply);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 2; }, 5000));
    EXPECT_EQ(m_server.lastRequest().jsonBody(), commentBody(QStringLiteral("回你")));
}

TEST_F(ActivityComposeTest, RefusesEmptyAndOverlongTexts)
{
    // The first case mixes the ideographic space U+3000 with ASCII blanks, so trimming must treat
    // that space as a blank too.
    const struct
    {
        std::function<std::unique_ptr<MediaDetailComposeController>()> make;
        QString text;
        const char* alert;
    } cases[] {
        // A photo does not make up for the missing words.
        { [] { return ActivityCommentViewController::initWithActivityId(5); },
            QStringLiteral(" \n\u3000 "), "文字不能为空" },
        { [] { return ActivityCommentViewController::initWithCommentId(5); }, QString(141, u'字'),
            "你最多只能写140个字" },
        // Nothing but blanks is no report.
        { [] { return ActivityReportViewController::initWithActivityId(5); },
            QStringLiteral(" \t  "), "文字不能为空" },
        { [] { return ActivityReportViewController::initWithCommentId(5); }, QString(141, u'报'),
            "你最多只能写140个字" },
    };
    // A photo is chosen before every case, so the empty-text cases show that a photo alone does
    // not pass.
    choosePhoto();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        MediaDetailComposeController* composer = show(c.make());
        composer->setText(c.text);
        tapDone(composer);
        // A refusal shows a warning alert, sends nothing and leaves the composer on top.
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.alert));
        EXPECT_EQ(m_server.requestCount(), 0);
        EXPECT_EQ(m_stack->topScreen(), composer);
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
        // Cancel closes the refused composer and returns to the screen below before the next case
        // opens another one.
        tapCancel(composer);
        settle();
        EXPECT_EQ(m_stack->topScreen(), below);
    }
    // Exactly 140 once trimmed goes out; an emoji counts as two.
    ActivityCommentViewController* comment
        = show(ActivityCommentViewController::initWithActivityId(5));
    // 1 + 138 + 2 + 1 = 142 UTF-16 units are typed, since the emoji is a surrogate pair. Trimming
    // drops the leading blank and the final line break, leaving 138 + 2 = 140, exactly the limit.
    comment->setText(QStringLiteral(" ") + QString(138, u'字') + QStringLiteral("😀\n"));
    tapDone(comment);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000));
}

// A report loses only the blanks at its ends: line breaks are text, kept and sent.
TEST_F(ActivityComposeTest, AReportKeepsItsLineBreaks)
{
    // In the second case the blanks and tabs at each end fall away, but both inner line breaks
    // survive, giving \n不良\n.
    const struct
    {
        QString typed;
        QString sent;
    } cases[] {
        { QStringLiteral("\n\n\n"), QStringLiteral("\n\n\n") },
        { QStringLiteral(" \t\n不良\n\t "), QStringLiteral("\n不良\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        m_server.clearRequests();
        ActivityReportViewController* report
            = show(ActivityReportViewController::initWithActivityId(5));
        report->setText(c.typed);
        tapDone(report);
        // The top alert is printed on failure, so a refusal shows up in the test output instead of
        // a bare timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000))
            << topAlert().toStdString();
        EXPECT_EQ(m_server.lastRequest().apiPath, QStringLiteral("events/5/reviews.cn.json"));
        EXPECT_EQ(m_server.lastRequest().jsonBody(), reviewBody(c.sent));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 5000));
        // Each report leaves a success alert that must be dismissed before the next composer
        // opens.
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
        settle();
    }
}

TEST_F(ActivityComposeTest, TheReportOpensWithItsPresetText)
{
    ActivityReportViewController* report
        = show(ActivityReportViewController::initWithActivityId(5));
    // This is the text that the report cases in the first test post, because those cases type
    // nothing.
    EXPECT_EQ(report->text(), QStringLiteral("这是一条不良信息，我要举报"));
}

TEST_F(ActivityComposeTest, AFailureSaysSoAndKeepsTheTextForAnotherTry)
{
    // Every POST now fails with 500, and each composer must answer with its own failure alert.
    m_server.route("POST", QStringLiteral("**"), FakeServerReply::error(500, 500));
    const struct
    {
        std::function<std::unique_ptr<MediaDetailComposeController>()> make;
        const char* alert;
    } cases[] {
        { [] { return ActivityCommentViewController::initWithActivityId(9); },
            "失败|评论失败，请重试!" },
        { [] { return ActivityCommentViewController::initWithCommentId(9); },
            "失败|发表失败，请重试!" },
        { [] { return ActivityReportViewController::initWithActivityId(9); },
            "失败|举报失败, 请重试!" },
        { [] { return ActivityReportViewController::initWithCommentId(9); },
            "失败|举报失败, 请重试!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        MediaDetailComposeController* composer = show(c.make());
        composer->setText(QStringLiteral("说得对"));
        tapDone(composer);
        waitForAnswer();
        EXPECT_EQ(topAlert(), QString::fromUtf8(c.alert));
        // On failure the composer stays on top with its text intact, and the screen below hears
        // nothing.
        EXPECT_EQ(m_stack->topScreen(), composer);
        EXPECT_EQ(composer->text(), QStringLiteral("说得对"));
        EXPECT_TRUE(below->heard.isEmpty());
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
        tapCancel(composer);
        settle();
    }

    // The server answers again: "完成" once more sends the same text through the same composer.
    m_server.route("POST", QStringLiteral("**"), FakeServerReply::json(R"({"id":5})"));
    m_server.route(
        "POST", QStringLiteral("events/*/comments.cn.json"), FakeServerReply::error(500, 500));
    // The first tap meets the failing comment route. After that route is switched to succeed, a
    // second tap on the same composer posts again and leaves.
    ActivityCommentViewController* comment
        = show(ActivityCommentViewController::initWithActivityId(9));
    comment->setText(QStringLiteral("再来"));
    tapDone(comment);
    waitForAnswer();
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    m_server.route(
        "POST", QStringLiteral("events/*/comments.cn.json"), FakeServerReply::json(R"({"id":5})"));
    tapDone(comment);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));
    // The delegate hears only the successful answer, exactly once.
    EXPECT_EQ(below->heard, QStringList { QStringLiteral(R"({"id":5})") });
}

TEST_F(ActivityComposeTest, MadeByClassNameTheyTellTheScreenBeneath)
{
    // Registers the event screens so that AppMap can build them from a class name and an
    // initialiser string.
    installEvents();
    std::unique_ptr<Screen> screen
        = AppMap::map()->createScreen(QStringLiteral("ActivityCommentViewController"),
            QStringLiteral("initWithActivityId:"), kBigId);
    // After release the screen is reachable only through this cast pointer until show hands it to
    // the stack.
    auto* comment = qobject_cast<ActivityCommentViewController*>(screen.release());
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->itemId(), kBigId);
    // initWithActivityId: yields an OnEvent comment, while initWithCommentId: further down yields
    // a Reply.
    EXPECT_EQ(comment->itemType(), ActivityCommentViewController::OnEvent);
    // No delegate is set here, yet the check below expects the screen beneath to hear one finished
    // comment.
    show(comment, false);
    comment->setText(QStringLiteral("同去"));
    tapDone(comment);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));
    EXPECT_EQ(below->heard.size(), 1);

    // Both report initialisers must keep the big id whole.
    for (const char* initialiser : { "initWithActivityId:", "initWithCommentId:" }) {
        const std::unique_ptr<Screen> report
            = AppMap::map()->createScreen(QStringLiteral("ActivityReportViewController"),
                QString::fromLatin1(initialiser), kBigId);
        ASSERT_NE(qobject_cast<ActivityReportViewController*>(report.get()), nullptr);
        EXPECT_EQ(static_cast<ActivityReportViewController*>(report.get())->itemId(), kBigId);
    }
    const std::unique_ptr<Screen> reply = AppMap::map()->createScreen(
        QStringLiteral("ActivityCommentViewController"), QStringLiteral("initWithCommentId:"), 4);
    EXPECT_EQ(static_cast<ActivityCommentViewController*>(reply.get())->itemType(),
        ActivityCommentViewController::Reply);
}

TEST_F(ActivityComposeTest, AnAnswerAfterTheComposerHasGoneReachesNobody)
{
    FakeServerReply slow = FakeServerReply::json(R"({"id":1})");
    slow.delayMs = 300;
    m_server.route("POST", QStringLiteral("**"), slow);
    QPointer<ActivityCommentViewController> comment
        = show(ActivityCommentViewController::initWithActivityId(3));
    comment->setText(QStringLiteral("好"));
    tapDone(comment);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() >= 1; }, 5000));
    // Pops without animation and deletes the composer while its delayed reply is still
    // outstanding.
    m_stack->pop(false);
    settle();
    delete comment.data();
    // A request sent now on the same slow route is answered after the composer's would be.
    ASSERT_TRUE(waitForALaterReply(QUrl(m_server.baseUrl() + QStringLiteral("x")), "POST"));
    // Lets any late delivery run before the listener is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(below->heard.isEmpty());
    // No loading indicator of the gone composer stays up.
    EXPECT_FALSE(topAlert().startsWith(u"loading"));
}

} // namespace
