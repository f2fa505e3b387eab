/*
 * Opens QXReportViewController through the app map with a medium or event initialiser, on a stack
 * above a blank screen, and drives it through the PublishScreenTest fixture. Tests check the
 * preset text and its remaining count, the alerts for empty or over-140 texts, the request path
 * and body for each kind of target, and the alert shown when the server refuses or cannot be
 * reached while the screen stays open.
 */
#include "publishing/publish/QXReportViewController.h"

#include "core/model/QXActivity.h"
#include "core/model/QXMedia.h"
#include "core/navigation/AppMap.h"
#include "publishing/publish/PublishScreenTestSupport.h"
#include "shell/compose/QXPostHintLabel.h"

namespace {

class QXReportViewControllerTest : public PublishScreenTest
{
protected:
    // Returns null instead of asserting when the app map builds nothing or a screen of another
    // type, so callers check the result with ASSERT_NE. On success the unique_ptr gives up the
    // screen and open() hands it to the stack. A blank screen is pushed first so leaving the
    // report has a screen to go back to.
    QXReportViewController* openReport(const QString& initialiser, qint64 id)
    {
        std::unique_ptr<Screen> made = AppMap::map()->createScreen(
            QStringLiteral("QXReportViewController"), initialiser, id);
        auto* report = qobject_cast<QXReportViewController*>(made.get());
        if (!report)
            return nullptr;
        (void)made.release();
        m_stack->push(std::make_unique<Screen>(), false);
        return open(report);
    }
};

TEST_F(QXReportViewControllerTest, OpensWithThePresetTextAndItsCount)
{
    QPointer<QXReportViewController> report = openReport(QStringLiteral("initWithMediumId:"), 5001);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->title(), QStringLiteral("举报"));
    EXPECT_EQ(report->type(), QXPostTypeReport);
    EXPECT_EQ(report->text(), QStringLiteral("这是一条不良信息，我要举报"));
    // The preset text is 13 characters, leaving 127 of the 140 allowed.
    EXPECT_EQ(report->hintLabel()->remaining(), 140 - 13);
    screenshot(QStringLiteral("compose-report.png"));
    // The member can go back without reporting.
    ASSERT_TRUE(runLine(QStringLiteral("back")).ok);
    settle();
    EXPECT_NE(m_stack->topScreen(), report);
    // No request reached the server, so backing out sends no report.
    EXPECT_EQ(m_server.requestCount(), 0);
}

struct TextCase
{
    const char* name;
    QString text;
    const char* alert; // "" when it is sent
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportTextTest : public QXReportViewControllerTest,
                       public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(ReportTextTest, RefusesEmptyAndOverlongTexts)
{
    const TextCase& c = GetParam();
    QXReportViewController* report = openReport(QStringLiteral("initWithMediumId:"), 5001);
    ASSERT_NE(report, nullptr);
    report->setText(c.text);
    tapDone(report);
    // An empty alert marks a case that is sent: then only one request is awaited. Otherwise the
    // alert must be on top and nothing sent.
    if (*c.alert) {
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.alert));
        EXPECT_EQ(m_server.requestCount(), 0);
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000));
    }
}

// Whitespace-only text counts as empty, and 140 characters is the longest length allowed.
INSTANTIATE_TEST_SUITE_P(Texts, ReportTextTest,
    ::testing::Values(TextCase { "Empty", QString(), "文字不能为空" },
        TextCase { "Spaces", QStringLiteral(" \n "), "文字不能为空" },
        TextCase { "Over140", QString(141, u'字'), "你最多只能写140个字" },
        TextCase { "Exactly140", QString(140, u'字'), "" }),
    [](const auto& info) { return std::string(info.param.name); });

// The text with &, % and angle brackets must come back unchanged as the body's description, so it
// is sent as plain JSON text. The two initialisers share id 5001 but post to different paths, and
// success pops back to the screen below with no alert left.
TEST_F(QXReportViewControllerTest, SendsThePlainTextToTheReportedObjectsReviewsAndLeaves)
{
    const QString text = QStringLiteral("广告 & 骗钱 100% <a>");
    for (const auto& [initialiser, path] :
        { std::pair { "initWithMediumId:", "media/5001/reviews.cn.json" },
            std::pair { "initWithEventId:", "events/5001/reviews.cn.json" } }) {
        SCOPED_TRACE(initialiser);
        m_server.clearRequests();
        QPointer<QXReportViewController> report
            = openReport(QString::fromLatin1(initialiser), 5001);
        ASSERT_NE(report, nullptr);
        // Taken before Done, so the test can wait for the report to pop back to exactly this
        // screen.
        Screen* below = m_stack->screens().at(m_stack->count() - 2);
        report->setText(text);
        tapDone(report);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 5000));
        ASSERT_EQ(m_server.requestCount(), 1);
        const FakeServerRequest sent = m_server.lastRequest();
        EXPECT_EQ(sent.apiPath, QString::fromLatin1(path));
        EXPECT_EQ(sent.queryValue(QStringLiteral("session")), QStringLiteral("token"));
        EXPECT_EQ(sent.jsonBody(),
            QJsonObject({ { "review", QJsonObject({ { "description", text } }) } }));
        EXPECT_EQ(topAlert(), QString());
    }
}

struct RefusalCase
{
    const char* name;
    std::optional<FakeServerReply> reply;
    const char* alert;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportRefusalTest : public QXReportViewControllerTest,
                          public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ReportRefusalTest, SaysWhyAndStays)
{
    const RefusalCase& c = GetParam();
    // With no reply given the server is closed, so the request fails at the network level. Every
    // refusal keeps the report on top with its preset text untouched.
    if (c.reply)
        m_server.route("POST", QStringLiteral("**"), *c.reply);
    else
        m_server.close();
    QXReportViewController* report = openReport(QStringLiteral("initWithEventId:"), 6001);
    ASSERT_NE(report, nullptr);
    tapDone(report);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !topAlert().isEmpty(); }, 8000));
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.alert));
    EXPECT_EQ(m_stack->topScreen(), report);
    EXPECT_EQ(report->text(), QStringLiteral("这是一条不良信息，我要举报"));
}

// The 400/400 and 400/401 errors get their own messages; any other error, no connection included,
// gets the generic one.
INSTANTIATE_TEST_SUITE_P(Refusals, ReportRefusalTest,
    ::testing::Values(RefusalCase { "Gone", FakeServerReply::error(400, 400), "该媒体不见啦。。" },
        RefusalCase { "Own", FakeServerReply::error(400, 401), "不能举报自己的发布哦。。" },
        RefusalCase { "Other", FakeServerReply::error(500, 500), "服务器或网络异常,请稍侯重试" },
        RefusalCase { "NetworkDown", std::nullopt, "服务器或网络异常,请稍侯重试" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
