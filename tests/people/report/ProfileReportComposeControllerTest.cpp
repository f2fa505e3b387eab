/*
 * Drives the profile report screen from opening to sending, using a fake server and a navigation
 * stack. The fixture pushes a plain screen underneath. openReport then builds the report screen
 * for user 2002 by class and selector name through AppMap and opens it on top. Text is typed or
 * set, then sent with the done button or report(). Tests read the alert on top, the server's
 * recorded requests and which screen is on top. Parameterised suites cover refused or trimmed
 * texts, failed sends that keep the text for a retry, and a second send while the first is in
 * flight.
 */
#include "people/report/ProfileReportComposeController.h"

#include "core/navigation/AppMap.h"
#include "people/report/InstallReport.h"
#include "publishing/publish/PublishScreenTestSupport.h"

#include <QPlainTextEdit>

namespace {

// The reported user: passed to initWithUserId: and expected back in the request path
// users/2002/reviews.cn.json.
constexpr qint64 kReported = 2002;

// Member 1001 reports user 2002 from a screen below (the profile's place).
class ProfileReportTest : public PublishScreenTest
{
protected:
    void SetUp() override
    {
        PublishScreenTest::SetUp();
        installReport();
        // Pushed without animation and owned by the stack from here; tests check that it is on top
        // again once the report screen leaves.
        m_stack->push(std::unique_ptr<Screen>(below), false);
        settle();
    }

    ProfileReportComposeController* openReport()
    {
        // Built by class and selector name, so an unregistered name yields no screen and the
        // callers' ASSERT_NE stops the test.
        std::unique_ptr<Screen> made
            = AppMap::map()->createScreen(QStringLiteral("ProfileReportComposeController"),
                QStringLiteral("initWithUserId:"), kReported);
        // If the cast fails, made still owns the screen and deletes it on return.
        auto* report = qobject_cast<ProfileReportComposeController*>(made.get());
        if (!report)
            return nullptr;
        (void)made.release();
        // Ownership was released from made just above, so the screen outlives this scope and
        // open() receives the raw pointer.
        return open(report);
    }

    // Replaces the text as a user would: select all, then type.
    void typeText(ProfileReportComposeController* report, const QString& text)
    {
        report->textView()->setFocus();
        report->textView()->selectAll();
        // An empty text cannot be typed, so Backspace on the full selection clears the field
        // instead.
        if (text.isEmpty())
            QTest::keyClick(report->textView(), Qt::Key_Backspace);
        else {
            ASSERT_TRUE(runLine(QStringLiteral("type ") + text).ok);
        }
        settle();
    }

    // Kept as a raw pointer only to compare with the stack's top screen; the stack owns it after
    // SetUp.
    Screen* below = new Screen;
};

TEST_F(ProfileReportTest, OpensByClassNameWithThePresetTextAndLeavesByBack)
{
    // QPointer turns null if the screen is deleted after it leaves the stack.
    QPointer<ProfileReportComposeController> report = openReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->userId(), kReported);
    EXPECT_EQ(report->title(), QStringLiteral("举报"));
    EXPECT_EQ(report->type(), QXPostTypeReport);
    EXPECT_EQ(report->maxCharacters(), 140);
    EXPECT_EQ(report->text(), QStringLiteral("我要举报此用户！"));
    // The preset text has 8 characters, so 140 - 8 = 132 remain.
    EXPECT_EQ(report->hintLabel()->remaining(), 140 - 8);
    ASSERT_NE(report->leftBarItem(), nullptr);
    screenshot(QStringLiteral("profile-report.png"));
    tapCancel(report);
    // Cancelling pops back and sends nothing to the server.
    EXPECT_EQ(m_stack->topScreen(), below);
    EXPECT_EQ(m_server.requestCount(), 0);
}

TEST_F(ProfileReportTest, SendsThePresetTextUnchangedAndLeavesWithANote)
{
    // The reply is not read: its status says the report arrived, whatever the body.
    m_server.route("POST", QStringLiteral("**"), FakeServerReply::json("OK"));
    QPointer<ProfileReportComposeController> report = openReport();
    ASSERT_NE(report, nullptr);
    auto* done = qobject_cast<QXBarButtonItem*>(report->rightBarItem());
    ASSERT_NE(done, nullptr);
    // Triggering the right bar item is the done tap.
    done->trigger();
    // Shown as the report goes out, before the answer can come (the fake server answers
    // on this thread's event loop, which a tap's settling runs).
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在处理中..."));
    // Waits up to 8 s for the report screen to leave the stack.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));
    // The note stays once the screen has gone, until the member has read it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return topAlert() == QStringLiteral("举报|举报成功!"); }, 3000))
        << topAlert().toStdString();
    // Settling again checks that the note survives later events.
    settle();
    EXPECT_EQ(topAlert(), QStringLiteral("举报|举报成功!"));
    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, QStringLiteral("POST"));
    EXPECT_EQ(sent.apiPath, QStringLiteral("users/2002/reviews.cn.json"));
    // The session query must carry the signed-in token.
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), QStringLiteral("token"));
    EXPECT_EQ(sent.jsonBody(),
        QJsonObject({ { "review", QJsonObject({ { "description", "我要举报此用户！" } }) } }));
    // Dismissing the note through the driver's alert command leaves no alert on top.
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();
    EXPECT_EQ(topAlert(), QString());
}

// One text to enter and its expected outcome: either a refusal alert or the description that is
// sent.
struct TextCase
{
    const char* name;
    QString typed;
    const char* alert; // "" when it is sent
    // The description expected after trimming; unused when the text is refused.
    QString sent;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileReportTextTest : public ProfileReportTest,
                              public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(ProfileReportTextTest, RefusesEmptyAndOverlongTextsAndSendsTheTrimmedRest)
{
    const TextCase& c = GetParam();
    ProfileReportComposeController* report = openReport();
    ASSERT_NE(report, nullptr);
    if (c.typed.contains(u'\n'))
        report->setText(c.typed); // line breaks do not go through the driver's typing
    else
        typeText(report, c.typed);
    tapDone(report);
    // A non-empty alert means refusal: the alert shows, nothing reaches the server and the screen
    // stays on top.
    if (*c.alert) {
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.alert));
        EXPECT_EQ(m_server.requestCount(), 0);
        EXPECT_EQ(m_stack->topScreen(), report);
    } else {
        // The send can finish after tapDone returns, so the request count is polled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000));
        EXPECT_EQ(m_server.lastRequest().jsonBody(),
            QJsonObject({ { "review", QJsonObject({ { "description", c.sent } }) } }));
    }
}

// Empty and whitespace-only texts both count as empty, and 141 characters is too many. 144 entered
// characters (a line break, two spaces, 140 characters, one space) trim to exactly 140 and are
// accepted, so the limit applies after trimming. Markup characters go out as typed.
INSTANTIATE_TEST_SUITE_P(Texts, ProfileReportTextTest,
    ::testing::Values(TextCase { "Empty", QString(), "文字不能为空", {} },
        TextCase { "SpacesAndLineBreaks", QStringLiteral(" \n \n "), "文字不能为空", {} },
        TextCase { "Over140", QString(141, u'字'), "你最多只能写140个字", {} },
        TextCase { "Exactly140AfterTrimming", QStringLiteral("\n  ") + QString(140, u'字') + u' ',
            "", QString(140, u'字') },
        TextCase { "Markup", QStringLiteral("骚扰 & <广告> 100%"), "",
            QStringLiteral("骚扰 & <广告> 100%") }),
    [](const auto& info) { return std::string(info.param.name); });

// A failing server: either an error reply or, with no reply, a closed server.
struct FailureCase
{
    const char* name;
    // nullopt closes the server, so the send fails at the network.
    std::optional<FakeServerReply> reply;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileReportFailureTest : public ProfileReportTest,
                                 public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ProfileReportFailureTest, SaysItFailedAndKeepsTheTextForAnotherTry)
{
    const FailureCase& c = GetParam();
    if (c.reply)
        m_server.route("POST", QStringLiteral("**"), *c.reply);
    else
        m_server.close();
    ProfileReportComposeController* report = openReport();
    ASSERT_NE(report, nullptr);
    // A typed text, so the retry can show that it was kept.
    typeText(report, QStringLiteral("他发垃圾广告"));
    tapDone(report);
    waitForAnswer();
    EXPECT_EQ(topAlert(), QStringLiteral("注意|举报失败, 请重试!"));
    EXPECT_EQ(m_stack->topScreen(), report);
    EXPECT_EQ(report->text(), QStringLiteral("他发垃圾广告"));
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();

    // Once the server answers again, the same text goes out.
    if (!c.reply) {
        // A closed server listens again before the retry.
        ASSERT_TRUE(m_server.listen());
    }
    // The handler's base URL is set again from the server's current address, which also covers a
    // relisten.
    const QString base = m_server.baseUrl();
    QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
    m_server.route("POST", QStringLiteral("**"), FakeServerReply::json("{}"));
    // Clearing the log makes lastRequest the retry rather than the failed send.
    m_server.clearRequests();
    tapDone(report);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));
    EXPECT_EQ(m_server.lastRequest().jsonBody(),
        QJsonObject({ { "review", QJsonObject({ { "description", "他发垃圾广告" } }) } }));
}

INSTANTIATE_TEST_SUITE_P(Failures, ProfileReportFailureTest,
    ::testing::Values(FailureCase { "NotFound", FakeServerReply::error(404, 404) },
        FailureCase { "ServerError", FakeServerReply::error(500, 500) },
        FailureCase { "NetworkDown", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileReportTest, ASecondTapWhileSendingSendsNothingMore)
{
    // A 300 ms delay keeps the first send in flight when report() runs the second time.
    FakeServerReply late = FakeServerReply::json("{}");
    late.delayMs = 300;
    m_server.route("POST", QStringLiteral("**"), late);
    ProfileReportComposeController* report = openReport();
    ASSERT_NE(report, nullptr);
    report->report();
    report->report();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() == below; }, 8000));
    // Only one request goes out, though report() ran twice.
    EXPECT_EQ(m_server.requestCount(), 1);
}

} // namespace
