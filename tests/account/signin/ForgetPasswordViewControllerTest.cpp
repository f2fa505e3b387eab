#include "account/signin/ForgetPasswordViewController.h"

#include "account/signin/AccountFormTestSupport.h"
#include "account/signin/ForgetPasswordActionView.h"
#include "account/signin/SigninViewController.h"
#include "platform/framework/StyledButton.h"

namespace {

// The reset screen as the sign-in screen's link opens it: pushed on the modal sign-in
// screen's stack.
class ForgetPasswordViewControllerTest : public AccountFormTest
{
protected:
    // EXPECT rather than ASSERT so the helper can return a pointer; callers assert on the result.
    ForgetPasswordViewController* openReset(const QString& segment)
    {
        m_signin = open<SigninViewController>(QStringLiteral("qx://account/signin"));
        EXPECT_NE(m_signin, nullptr);
        auto* screen = open<ForgetPasswordViewController>(
            QStringLiteral("qx://account/forgetpassword/") + segment);
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    void reset(const QString& placeholder, const QString& text)
    {
        // Empty text skips typing, so the no-input cases tap with an empty field.
        if (!text.isEmpty())
            typeInto(placeholder, text);
        tapResetButton();
    }

    // The green button (the title above it says the same).
    void tapResetButton()
    {
        auto* view = m_window.findChild<ForgetPasswordActionView*>();
        ASSERT_NE(view, nullptr);
        StyledButton* button = view->resetButton();
        // Taps the button's centre in window coordinates, so the tap goes through hit-testing like
        // a finger.
        ASSERT_TRUE(m_driver->tapAt(button->mapTo(&m_window, button->rect().center())).ok);
        settle();
    }

    // The QPointer turns null if the sign-in screen is deleted.
    QPointer<SigninViewController> m_signin;
};

TEST_F(ForgetPasswordViewControllerTest, SegmentChoosesEmailOrMobile)
{
    ForgetPasswordViewController* byEmail = openReset(QStringLiteral("1"));
    ASSERT_NE(byEmail, nullptr);
    EXPECT_EQ(byEmail->title(), QStringLiteral("找回密码"));
    // Pushed on the sign-in screen's own stack, not on a new one.
    EXPECT_EQ(byEmail->navigationStack(), m_signin->navigationStack());
    EXPECT_EQ(byEmail->resetField()->placeholderText(), QStringLiteral("请输入登录邮箱"));
    typeInto(QStringLiteral("请输入登录邮箱"), QStringLiteral("demo@duv.local"));
    keepScreenshot(QStringLiteral("forget-password.png"));
    // Opens more reset screens on top of the first; segments 2 and 7 both give the mobile form.
    for (const QString& segment : { QStringLiteral("2"), QStringLiteral("7") }) {
        auto* screen = open<ForgetPasswordViewController>(
            QStringLiteral("qx://account/forgetpassword/") + segment);
        ASSERT_NE(screen, nullptr) << qPrintable(segment);
        EXPECT_FALSE(screen->isByEmail());
        EXPECT_EQ(screen->resetField()->placeholderText(), QStringLiteral("请输入手机号码"));
    }
}

struct CheckCase
{
    const char* name;
    const char* segment;
    const char* text;
    // An empty message means the input passes the checks and is sent.
    const char* message; // empty: sent
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class ForgetPasswordCheckTest : public ForgetPasswordViewControllerTest,
                                public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(ForgetPasswordCheckTest, ChecksBeforeSending)
{
    const CheckCase& c = GetParam();
    m_server.route("POST", QStringLiteral("accounts/password.cn.json"), FakeServerReply::json(""));
    ForgetPasswordViewController* screen = openReset(QString::fromUtf8(c.segment));
    reset(screen->resetField()->placeholderText(), QString::fromUtf8(c.text));
    // The sent cases only need the one request; no alert text is checked.
    if (*c.message == 0) {
        waitForAnswer();
        EXPECT_EQ(m_server.requestCount(), 1);
        return;
    }
    // A check failure warns under "注意!" before anything goes to the server.
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.message));
    EXPECT_EQ(m_server.requestCount(), 0);
    // Closed, and typed on: the keys reach the field.
    const QString before = screen->resetField()->text();
    closeAlertAndType(QStringLiteral("8"));
    EXPECT_EQ(
        screen->resetField()->text().toStdString(), (before + QStringLiteral("8")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Checks, ForgetPasswordCheckTest,
    ::testing::Values(CheckCase { "NoEmail", "1", "", "请输入邮箱" },
        CheckCase { "BlankEmail", "1", " \t ", "请输入邮箱" },
        CheckCase { "NoDotAfterAt", "1", "demo@duv", "请输入有效邮箱" },
        CheckCase { "Email", "1", "Demo@DUV.local", "" },
        CheckCase { "NoNumber", "2", "", "请输入手机号码" },
        CheckCase { "Mobile13", "2", "13812345678", "" },
        CheckCase { "Mobile18", "2", "18612345678", "" },
        CheckCase { "TooShort", "2", "1381234567", "请输入有效手机号码" },
        // A number somewhere inside other text is no number.
        CheckCase { "NumberInsideText", "2", "abc15912345678xyz", "请输入有效手机号码" },
        CheckCase { "TwelveDigits", "2", "138123456789", "请输入有效手机号码" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForgetPasswordViewControllerTest, EmailIsSentAsTypedAndTheScreenCloses)
{
    // The 200 ms delay keeps the loading alert on top long enough to be read.
    m_server.route(
        "POST", QStringLiteral("accounts/password.cn.json"), [](const FakeServerRequest&) {
            FakeServerReply reply = FakeServerReply::json("");
            reply.delayMs = 200;
            return reply;
        });
    const QPointer<ForgetPasswordViewController> screen = openReset(QStringLiteral("1"));
    // Leading and trailing white space is typed; the body shows it trimmed, with the letter case
    // kept.
    typeInto(QStringLiteral("请输入登录邮箱"), QStringLiteral(" Demo@DUV.local\t"));
    // "Done" in the field is the button.
    pressReturn();
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在请求重置"));
    waitForAnswer();
    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.apiPath, QStringLiteral("accounts/password.cn.json"));
    // Everything goes in the JSON body under account.email.
    EXPECT_TRUE(sent.queryItems.isEmpty());
    EXPECT_EQ(sent.jsonBody(),
        QJsonObject({ { "account", QJsonObject({ { "email", "Demo@DUV.local" } }) } }));
    EXPECT_EQ(topAlert(), QStringLiteral("重置成功|请稍候登录您的邮箱修改密码"));
    // On success the reset screen is popped and deleted, and the sign-in screen is back on top.
    EXPECT_EQ(visibleScreen(), m_signin);
    EXPECT_TRUE(screen.isNull());
}

TEST_F(ForgetPasswordViewControllerTest, MobileNumberGoesUnderTheServersKey)
{
    m_server.route("POST", QStringLiteral("accounts/password.cn.json"), FakeServerReply::json(""));
    openReset(QStringLiteral("2"));
    reset(QStringLiteral("请输入手机号码"), QStringLiteral("13812345678"));
    waitForAnswer();
    EXPECT_EQ(m_server.lastRequest().jsonBody(),
        QJsonObject({ { "account", QJsonObject({ { "photo", "13812345678" } }) } }));
    EXPECT_EQ(topAlert(), QStringLiteral("重置成功|新密码短信稍侯会收到"));
    EXPECT_EQ(visibleScreen(), m_signin);
}

// A server failure paired with the segment that selects the form it is tried on.
struct ResetFailureCase
{
    FailureCase failure;
    const char* segment;
};

void PrintTo(const ResetFailureCase& c, std::ostream* os)
{
    *os << c.failure.name;
}

class ForgetPasswordFailureTest : public ForgetPasswordViewControllerTest,
                                  public ::testing::WithParamInterface<ResetFailureCase>
{
};

TEST_P(ForgetPasswordFailureTest, SaysWhyAndStays)
{
    const FailureCase& c = GetParam().failure;
    // Status 0 stands for no server: it is closed instead of routed.
    if (c.status == 0)
        m_server.close();
    else
        m_server.route("POST", QStringLiteral("accounts/password.cn.json"), replyFor(c));
    ForgetPasswordViewController* screen = openReset(QString::fromUtf8(GetParam().segment));
    // Valid input for the form, so the local checks pass and the request is sent.
    const QString text
        = screen->isByEmail() ? QStringLiteral("demo@duv.local") : QStringLiteral("13812345678");
    reset(screen->resetField()->placeholderText(), text);
    waitForAnswer();
    EXPECT_EQ(topAlert(), QStringLiteral("重置错误|") + QString::fromUtf8(c.message));
    EXPECT_EQ(visibleScreen(), screen);
    // A failure keeps the screen and the typed text.
    EXPECT_EQ(screen->resetField()->text(), text);
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();
    // Only the unknown-address cases expect the focus back in the field after the alert closes.
    if (c.focuses) {
        EXPECT_TRUE(screen->resetField()->hasFocus());
    }
}

// Each case names the text expected after "重置错误|".
INSTANTIATE_TEST_SUITE_P(Failures, ForgetPasswordFailureTest,
    ::testing::Values(
        ResetFailureCase { { "Maintenance", 304, 304, "服务器或网络异常,请稍侯重试" }, "1" },
        ResetFailureCase { { "Refused", 400, 2009, "服务器或网络异常,请稍侯重试" }, "1" },
        ResetFailureCase { { "Unauthorized", 401, 401, "服务器或网络异常,请稍侯重试" }, "1" },
        ResetFailureCase { { "UnknownEmail", 404, 404, "系统不存在该邮箱地址", true }, "1" },
        ResetFailureCase { { "UnknownMobile", 404, 404, "系统不存在该手机号码", true }, "2" },
        ResetFailureCase { { "BadEmail", 412, 412, "邮箱格式不对" }, "1" },
        ResetFailureCase { { "BadMobile", 412, 412, "邮箱格式不对" }, "2" },
        ResetFailureCase { { "ServerError", 500, 500, "服务器或网络异常,请稍侯重试" }, "2" },
        ResetFailureCase { { "NetworkDown", 0, 0, "服务器或网络异常,请稍侯重试" }, "1" }),
    [](const auto& info) { return std::string(info.param.failure.name); });

} // namespace
