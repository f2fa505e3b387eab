/*
 * Drives the sign-in form through the test driver and a fake API server to check what it shows,
 * what it refuses before any request, what it posts to sessions.cn.json and how it reacts to each
 * server or network failure. Each test opens the form by its URL through the shared
 * AccountFormTest fixture, types or taps as a user would, then waits for the screen to go or for
 * an alert. It then reads the fake server's recorded requests, the event list, the signed-in
 * account and the defaults file. Parameterized suites run the empty-input checks and the failure
 * replies through one test body each, and the microblog tests install fake OAuth platforms and a
 * browser on the shared authorization object before tapping.
 */
#include "account/signin/SigninViewController.h"

#include "account/signin/AccountFormTestSupport.h"
#include "account/signin/ForgetPasswordViewController.h"
#include "account/signin/SigninDelegate.h"
#include "core/model/QXEncoding.h"
#include "platform/kit/Keyboard.h"
#include "platform/net/NetError.h"
#include "support/FakeMicroBlogPlatforms.h"
#include "support/WarningLog.h"

namespace {

// Route the form is opened by; every test here reaches the screen only through it.
const QString kSigninUrl = QStringLiteral("qx://account/signin");

// Adds sign-in helpers to the shared account-form fixture, whose window, driver, fake server and
// event list the tests read directly.
class SigninViewControllerTest : public AccountFormTest
{
protected:
    // EXPECT_NE only records a null screen and returns it anyway, so a test that must not go on
    // without the form asserts again itself, as ShowsTheFormModally does.
    SigninViewController* openSignin()
    {
        auto* screen = open<SigninViewController>(kSigninUrl);
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // Finds the fields by the placeholders the controller exposes, typing the username first, so
    // these tests follow any change to the placeholder texts.
    void typeCredentials(const QString& username, const QString& password)
    {
        typeInto(SigninViewController::kUsernamePlaceholder, username);
        typeInto(SigninViewController::kPasswordPlaceholder, password);
    }

    // True once the screen is deleted, which turns the QPointer null, or merely hidden from the
    // window; the success paths accept either way of leaving.
    [[nodiscard]] bool isGone(const QPointer<SigninViewController>& screen) const
    {
        return !screen || !screen->isVisibleTo(&m_window);
    }
};

TEST_F(SigninViewControllerTest, ShowsTheFormModally)
{
    SigninViewController* screen = openSignin();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("请登录"));
    // The form must sit on a modal stack of this window rather than be pushed onto the main
    // navigation.
    EXPECT_NE(ModalPresenter::forWindow(&m_window)->stackHolding(screen), nullptr);
    for (const char* text :
        { "登录", "忘记密码?", "意见反馈", "使用新浪微博帐号登录", "使用腾讯微博帐号登录" })
        EXPECT_TRUE(m_driver->isShowing(QString::fromUtf8(text))) << text;
    // The password is masked from the moment the form appears.
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Password);
    keepScreenshot(QStringLiteral("signin.png"));
}

// One empty-input case: what is typed, the message expected after the fixed alert title, and
// whether the keys should land in the username field (true) or the password field (false)
// afterwards.
struct SigninViewControllerCheckCase
{
    const char* name;
    const char* username;
    const char* password;
    const char* message;
    bool focusesUsername;
};

// Lets gtest name a case by its name field in failure output instead of dumping its raw bytes.
void PrintTo(const SigninViewControllerCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class SigninCheckTest : public SigninViewControllerTest,
                        public ::testing::WithParamInterface<SigninViewControllerCheckCase>
{
};

TEST_P(SigninCheckTest, RefusesEmptyInputBeforeSending)
{
    const SigninViewControllerCheckCase& c = GetParam();
    SigninViewController* screen = openSignin();
    typeCredentials(QString::fromUtf8(c.username), QString::fromUtf8(c.password));
    tap(QStringLiteral("登录"));
    // topAlert reports the shown alert as title|message; while a check fails, no request may reach
    // the server.
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.message));
    EXPECT_EQ(m_server.requestCount(), 0);
    // Closed, and typed on: the keys reach the field the message named.
    QLineEdit* named = c.focusesUsername ? screen->usernameField() : screen->passwordField();
    QLineEdit* other = c.focusesUsername ? screen->passwordField() : screen->usernameField();
    // Texts are captured before typing so the check holds whether or not the field was empty;
    // NoPassword, for example, expects its typed name unchanged and lulu added to the password.
    const QString namedBefore = named->text();
    const QString otherBefore = other->text();
    closeAlertAndType(QStringLiteral("lulu"));
    EXPECT_EQ(named->text().toStdString(), (namedBefore + QStringLiteral("lulu")).toStdString());
    EXPECT_EQ(other->text().toStdString(), otherBefore.toStdString());
}

// NameOfBlanks shows the name is trimmed before the empty check: spaces and a tab count as nothing
// typed, even with a password present.
INSTANTIATE_TEST_SUITE_P(Checks, SigninCheckTest,
    ::testing::Values(SigninViewControllerCheckCase { "NothingTyped", "", "", "请输入帐户", true },
        SigninViewControllerCheckCase { "NameOfBlanks", " \t ", "secret1", "请输入帐户", true },
        SigninViewControllerCheckCase { "NoPassword", "demo@duv.local", "", "请输入密码", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SigninViewControllerTest, SignsInWithTheTrimmedNameAndThePasswordAsTyped)
{
    // The 200 ms delay keeps the loading alert up long enough for the test to read it before the
    // reply lands.
    m_server.route("POST", QStringLiteral("sessions.cn.json"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json(sessionReply());
        reply.delayMs = 200;
        return reply;
    });
    const QPointer<SigninViewController> screen = openSignin();
    // Blanks at both ends and inside the password must all reach the server unchanged.
    const QString password = QStringLiteral(" pass 1 ");
    // Collects every warning logged from here on, so the end of the test can search them for the
    // password.
    WarningLog log;
    // Blanks and a tab around the name, none of which the request may carry.
    typeCredentials(QStringLiteral("  demo@duv.local\t"), password);
    // "Done" on the password field is the button.
    pressReturn();
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在登录..."));
    // Waits up to 8 s for the form to leave; ASSERT stops the test if it never does, since every
    // later check reads the state after sign-in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isGone(screen); }, 8000));
    settle();

    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.apiPath, QStringLiteral("sessions.cn.json"));
    const QJsonObject session = sent.jsonBody().value(u"session").toObject();
    EXPECT_EQ(session.value(u"account").toString(), QStringLiteral("demo@duv.local"));
    // The password is compared in its encoded form, built from the untrimmed text.
    EXPECT_EQ(session.value(u"password").toString(), QXEncoding::stringByBase64String(password));
    // toInt(-1) makes a missing field fail instead of reading as 0; 0 is the own-account type,
    // against 1 and 2 in the Sina and Tencent tests.
    EXPECT_EQ(session.value(u"loginType").toInt(-1), 0);

    EXPECT_EQ(m_events, QStringList { QStringLiteral("signin_ours|manual") });
    EXPECT_EQ(topAlert(), QString());
    ASSERT_NE(visibleScreen(), nullptr);
    EXPECT_EQ(visibleScreen()->title(), QStringLiteral("主菜单"));
    EXPECT_EQ(AppAccount::account().type(), QXAccountTypeOwn);

    // The password is kept only in the secret store: never in the defaults or a log.
    const QByteArray defaults = defaultsFile();
    // A non-empty file shows the defaults were written, so the absence checks below prove
    // something.
    EXPECT_FALSE(defaults.isEmpty());
    EXPECT_FALSE(defaults.contains(password.toUtf8()));
    EXPECT_FALSE(defaults.contains(QXEncoding::stringByBase64String(password).toUtf8()));
    for (const QString& line : log.messages()) {
        EXPECT_FALSE(line.contains(password)) << qPrintable(line);
        EXPECT_FALSE(line.contains(QXEncoding::stringByBase64String(password)));
    }
}

// Runs the form once per FailureCase; replyFor builds the fake reply from the case's status and
// sub-code.
class SigninFailureTest : public SigninViewControllerTest,
                          public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(SigninFailureTest, SaysWhyAndKeepsTheForm)
{
    const FailureCase& c = GetParam();
    // A status of 0 closes the fake server, so the request fails at the network level instead of
    // getting an HTTP reply.
    if (c.status == 0)
        m_server.close();
    else
        m_server.route("POST", QStringLiteral("sessions.cn.json"), replyFor(c));
    SigninViewController* screen = openSignin();
    typeCredentials(QStringLiteral("demo@duv.local"), QStringLiteral("wrong1"));
    tap(QStringLiteral("登录"));
    waitForAnswer();
    EXPECT_EQ(topAlert(), QStringLiteral("登录失败|") + QString::fromUtf8(c.message));
    // Exactly one alert: the loading alert must have been replaced by the failure, not left
    // beneath it.
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 1);
    EXPECT_EQ(visibleScreen(), screen);
    EXPECT_EQ(screen->usernameField()->text(), QStringLiteral("demo@duv.local"));
    EXPECT_EQ(screen->passwordField()->text(), QStringLiteral("wrong1"));
    // A failure records no event and, as checked at the end, leaves the account anonymous.
    EXPECT_TRUE(m_events.isEmpty());
    // The refused name is where the keyboard comes back once the alert is answered.
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();
    if (c.focuses) {
        EXPECT_TRUE(screen->usernameField()->hasFocus());
    }
    EXPECT_TRUE(AppAccount::account().isAnonymous());
}

// Only 400 replies are told apart by sub-code; every other status and the closed server share one
// generic message, while a 400 with an unlisted sub-code such as 2099 gets its own unknown-error
// text.
INSTANTIATE_TEST_SUITE_P(Failures, SigninFailureTest,
    ::testing::Values(FailureCase { "Maintenance", 304, 304, "服务器或网络异常,请稍侯重试" },
        FailureCase { "WrongPassword", 400, 2009, "帐号或密码错误", true },
        FailureCase { "Banned", 400, 2024, "该账户已被禁止使用", true },
        FailureCase { "SinaInvalid", 400, 2008, "新浪微博帐户无效" },
        FailureCase { "TencentInvalid", 400, 2032, "腾讯微博帐户无效" },
        FailureCase { "OtherRefusal", 400, 2099, "未知错误" },
        FailureCase { "Unauthorized", 401, 401, "服务器或网络异常,请稍侯重试" },
        FailureCase { "NotFound", 404, 404, "服务器或网络异常,请稍侯重试" },
        FailureCase { "Precondition", 412, 412, "服务器或网络异常,请稍侯重试" },
        FailureCase { "ServerError", 500, 500, "服务器或网络异常,请稍侯重试" },
        FailureCase { "NetworkDown", 0, 0, "服务器或网络异常,请稍侯重试" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SigninViewControllerTest, TouchOnTheBarePartClosesTheKeyboard)
{
    SigninViewController* screen = openSignin();
    // Nothing has the focus when the form appears: the keyboard stays down.
    EXPECT_FALSE(screen->usernameField()->hasFocus());
    EXPECT_FALSE(m_window.keyboard()->isVisible());
    typeInto(SigninViewController::kUsernamePlaceholder, QStringLiteral("demo"));
    // "Next" moves on to the password.
    pressReturn();
    EXPECT_TRUE(screen->passwordField()->hasFocus());
    // The point (40, 250) is taken to be bare background below the fields and buttons; tapping it
    // must drop the focus from both fields without touching the typed text.
    ASSERT_TRUE(m_driver->tapAt(QPoint(40, 250)).ok);
    settle();
    EXPECT_FALSE(screen->passwordField()->hasFocus());
    EXPECT_FALSE(screen->usernameField()->hasFocus());
    EXPECT_EQ(screen->usernameField()->text(), QStringLiteral("demo"));
}

TEST_F(SigninViewControllerTest, MicroBlogRoutesLiveWithTheScreenAndOnlyInside)
{
    AppMap* map = AppMap::map();
    Navigator* navigator = map->navigator();
    // Before the form opens the Sina route is not registered at all.
    EXPECT_FALSE(navigator->match(AppMap::kSinaSigninRoute).has_value());
    QPointer<SigninViewController> screen = openSignin();
    // While the form is shown both routes resolve inside the app, yet neither is accepted from an
    // outside URL.
    for (const QString route : { AppMap::kSinaSigninRoute, AppMap::kTenrSigninRoute }) {
        EXPECT_TRUE(navigator->match(route).has_value()) << qPrintable(route);
        EXPECT_FALSE(map->acceptsFromOutside(route)) << qPrintable(route);
    }
    // Even for a signed-in member, another program cannot start an authorization.
    AppAccount::account().setType(QXAccountTypeOwn);
    AppAccount::account().setBackendToken(QStringLiteral("T"));
    EXPECT_FALSE(map->openExternalUrl(AppMap::kSinaSigninRoute));
    // The refused URL must not have started an authorization as a side effect.
    EXPECT_FALSE(MicroBlogAuth::shared().isAuthorizing());

    // Cancelling deletes the form, and its routes go with it.
    screen->cancel();
    settle();
    EXPECT_TRUE(screen.isNull());
    for (const QString route : { AppMap::kSinaSigninRoute, AppMap::kTenrSigninRoute })
        EXPECT_FALSE(navigator->match(route).has_value()) << qPrintable(route);
}

TEST_F(SigninViewControllerTest, SinaAccountSignsInThroughTheAuthorization)
{
    FakeMicroBlogPlatforms platforms(m_server);
    // The fake Sina OAuth2 endpoint answers with token at-9 and uid 9001, and the browser
    // installed next belongs to the same fake platforms.
    platforms.serveOAuth2(QStringLiteral("sina"), R"({"access_token":"at-9","uid":"9001"})");
    MicroBlogAuth::shared().setBrowser(platforms.browser());
    m_server.route(
        "POST", QStringLiteral("sessions.cn.json"), FakeServerReply::json(sessionReply()));
    const QPointer<SigninViewController> screen = openSignin();
    tap(QStringLiteral("使用新浪微博帐号登录"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return isGone(screen); }, 8000));
    settle();

    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.apiPath, QStringLiteral("sessions.cn.json"));
    const QJsonObject session = sent.jsonBody().value(u"session").toObject();
    // The uid becomes oauthAccount and the token oauthAccessToken; loginType 1 marks a Sina
    // sign-in.
    EXPECT_EQ(session.value(u"oauthAccount").toString(), QStringLiteral("9001"));
    EXPECT_EQ(session.value(u"oauthAccessToken").toString(), QStringLiteral("at-9"));
    EXPECT_EQ(session.value(u"loginType").toInt(), 1);
    EXPECT_EQ(m_events, QStringList { QStringLiteral("signin_sina|manual") });
    EXPECT_EQ(AppAccount::account().type(), QXAccountTypeSina);
    ASSERT_NE(visibleScreen(), nullptr);
    EXPECT_EQ(visibleScreen()->title(), QStringLiteral("主菜单"));
}

TEST_F(SigninViewControllerTest, TencentAccountSignsInWithItsTokenSecret)
{
    FakeMicroBlogPlatforms platforms(m_server);
    // An OAuth1 reply in form encoding whose uid and token pair must reach the session request.
    platforms.serveOAuth1(QStringLiteral("tencent"),
        "oauth_token=tencent-token&oauth_token_secret=tencent-secret&uid=7788");
    MicroBlogAuth::shared().setBrowser(platforms.browser());
    m_server.route(
        "POST", QStringLiteral("sessions.cn.json"), FakeServerReply::json(sessionReply()));
    const QPointer<SigninViewController> screen = openSignin();
    tap(QStringLiteral("使用腾讯微博帐号登录"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return isGone(screen); }, 8000));
    settle();

    const QJsonObject session = m_server.lastRequest().jsonBody().value(u"session").toObject();
    EXPECT_EQ(session.value(u"oauthAccount").toString(), QStringLiteral("7788"));
    EXPECT_EQ(session.value(u"oauthAccessToken").toString(), QStringLiteral("tencent-token"));
    // Unlike the token, the secret is sent in the same encoded form as a password.
    EXPECT_EQ(session.value(u"oauthAccessTokenSecret").toString(),
        QXEncoding::stringByBase64String(QStringLiteral("tencent-secret")));
    EXPECT_EQ(session.value(u"loginType").toInt(), 2);
    EXPECT_EQ(m_events, QStringList { QStringLiteral("signin_tenr|manual") });
    EXPECT_EQ(AppAccount::account().type(), QXAccountTypeTencent);
    // The tokens are secrets: the defaults file holds neither.
    const QByteArray defaults = defaultsFile();
    EXPECT_FALSE(defaults.contains("tencent-token"));
    EXPECT_FALSE(defaults.contains("tencent-secret"));
}

TEST_F(SigninViewControllerTest, RefusedAuthorizationIsToldAndCancelledIsNot)
{
    FakeMicroBlogPlatforms platforms(m_server);
    platforms.serveOAuth2(QStringLiteral("sina"), R"({"access_token":"at-9","uid":"9001"})");
    // Denying makes the platform refuse the authorization; the form reports it in an alert and
    // stays open.
    platforms.setDenying(true);
    MicroBlogAuth::shared().setBrowser(platforms.browser());
    SigninViewController* screen = openSignin();
    tap(QStringLiteral("使用新浪微博帐号登录"));
    // Polls for any alert rather than sleeping a fixed time, since the refusal arrives
    // asynchronously.
    ASSERT_TRUE(QTest::qWaitFor([] { return !topAlert().isEmpty(); }, 8000));
    settle();
    EXPECT_EQ(topAlert(), QStringLiteral("绑定失败|第三方帐号状态异常"));
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();
    EXPECT_EQ(visibleScreen(), screen);

    // A guest who leaves the authorization hears nothing about it. The platform hands
    // out its temporary credentials, so the authorization waits at the browser page
    // (one that never comes back) rather than failing on its own first request.
    platforms.serveOAuth1(QStringLiteral("tencent"), "oauth_token=t-1&oauth_token_secret=t-s");
    MicroBlogAuth::shared().setBrowser([](const QUrl&) { return true; });
    // As a finger would: once the answered alert has faded away, and again if the first
    // touch reached the fading alert rather than the button.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            // A tap that fails is simply retried on the next poll; qWaitFor keeps calling this
            // until an authorization is pending or 3 s have passed.
            if (m_driver->tap(QStringLiteral("使用腾讯微博帐号登录")).ok)
                settle();
            return MicroBlogAuth::shared().isAuthorizing();
        },
        3000));
    // Cancelling stands for the guest leaving: no alert may follow and no session request may be
    // sent.
    MicroBlogAuth::shared().cancel();
    settle();
    EXPECT_EQ(topAlert(), QString());
    for (const FakeServerRequest& request : m_server.requests())
        EXPECT_NE(request.apiPath, QStringLiteral("sessions.cn.json"));
}

TEST_F(SigninViewControllerTest, ForgetOpensTheResetByEmailOnTheSameStack)
{
    SigninViewController* screen = openSignin();
    tap(QStringLiteral("忘记密码?"));
    auto* reset = qobject_cast<ForgetPasswordViewController*>(visibleScreen());
    ASSERT_NE(reset, nullptr);
    // The reset page opened from here is the email variant, pushed onto the form's own modal
    // stack.
    EXPECT_TRUE(reset->isByEmail());
    EXPECT_EQ(reset->navigationStack(), screen->navigationStack());
}

TEST_F(SigninViewControllerTest, TheDriversBackTakesWhicheverBackArrowShows)
{
    QPointer<SigninViewController> screen = openSignin();
    tap(QStringLiteral("忘记密码?"));
    ASSERT_NE(visibleScreen(), screen.data());
    // The pushed reset page: the stack's own back item.
    const DriverResult fromReset = m_driver->back();
    ASSERT_TRUE(fromReset.ok) << qPrintable(fromReset.message);
    settle();
    EXPECT_EQ(visibleScreen(), screen.data());
    // The form, a modal's root: the arrow it puts on the bar itself.
    const DriverResult fromForm = m_driver->back();
    ASSERT_TRUE(fromForm.ok) << qPrintable(fromForm.message);
    settle();
    // Going back from a modal's root closes the whole modal, so the form is gone.
    EXPECT_TRUE(isGone(screen));
}

TEST_F(SigninViewControllerTest, FeedbackOpensTheComposerOnceItExists)
{
    SigninViewController* screen = openSignin();
    {
        WarningLog log; // the missing class is reported once
        tap(QStringLiteral("意见反馈"));
    }
    // With no screen registered under QXFeedBackViewController the tap changes nothing and the
    // form stays on top.
    EXPECT_EQ(visibleScreen(), screen);

    // Registers a plain titled screen under that name; the same tap then pushes it onto the form's
    // stack.
    AppMap::map()->registerScreen(QStringLiteral("QXFeedBackViewController"), [](qint64) {
        auto composer = std::make_unique<Screen>();
        composer->setTitle(QStringLiteral("意见反馈"));
        return composer;
    });
    tap(QStringLiteral("意见反馈"));
    ASSERT_NE(visibleScreen(), screen);
    EXPECT_EQ(visibleScreen()->navigationStack(), screen->navigationStack());
}

} // namespace
