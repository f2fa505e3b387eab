// A user authorizing the app on the demo's micro-blog platforms through the in-app
// authorization screen: tapping "授权", "拒绝" or "取消".
#include "platform/services/MicroBlogAuthScreen.h"

#include "platform/kit/ModalPresenter.h"
#include "platform/kit/ScreenDriverScan.h"
#include "platform/net/NetError.h"
#include "platform/services/AuthorizationPageView.h"
#include "platform/services/MicroBlogAuth.h"
#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "support/OverlayTestSupport.h"
#include "tools/demoserver/DemoApi.h"
#include "tools/demoserver/DemoHttpServer.h"

#include <QTemporaryDir>

namespace {

struct Answer
{
    bool granted = false;
    MicroBlogAuth::Credential credential;
    NetError error;
};

class MicroBlogAuthScreenTest : public OverlayTest
{
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        ASSERT_TRUE(m_data.isValid());
        // App data and server data sit in two subfolders of one temporary directory, so every test
        // starts from an empty world and nothing carries over to the next.
        AppPaths::setDataDirectory(m_data.path() + QStringLiteral("/app"));
        UserDefaults::resetForTests();
        SecretStore::resetForTests();
        DemoConfig config;
        config.dataDir = m_data.path() + QStringLiteral("/server");
        config.mediaHost = QStringLiteral("127.0.0.1:1");
        m_api = std::make_unique<DemoApi>(config);
        ASSERT_TRUE(m_api->open(false, { .images = false, .hashIterations = 1000 }));
        m_server = std::make_unique<DemoHttpServer>(*m_api);
        // Port 0 lets the system pick any free loopback port; a returned 0 means listening failed,
        // which the next assertion catches before the origin is built from it.
        const quint16 port = m_server->listenLoopback(0);
        ASSERT_NE(port, 0);
        m_auth.setDefaultOrigin(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        m_auth.setBrowser(MicroBlogAuthScreen::inAppBrowser(m_auth));
    }

    void TearDown() override
    {
        // Any authorization a test left open is cancelled first, while the overlay it was shown in
        // still exists.
        m_auth.cancel();
        OverlayTest::TearDown();
        SecretStore::resetForTests();
        AppPaths::resetForTests();
    }

    // Starts authorizing and waits for the page with its two links.
    MicroBlogAuthScreen* authorize(int platform)
    {
        // The answer is cleared before each start so that, in a loop over cases, waitForAnswer
        // sees this round's callback and not the last one's.
        m_answer.reset();
        // Both callbacks write m_answer: success as granted with the credential, failure as not
        // granted with the error; the failure callback's int argument is ignored.
        m_auth.authorize(
            platform, QStringLiteral("demo-key"), nullptr,
            [this](const MicroBlogAuth::Credential& credential) {
                m_answer = Answer { true, credential, {} };
            },
            [this](int, const NetError& error) {
                m_answer = Answer { false, {}, error };
            });
        ModalPresenter* presenter = ModalPresenter::forWindow(&m_window);
        // The refuse link "拒绝" is taken as the sign that the page has loaded; after 8 seconds
        // without it the failure message shows what the top screen holds.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return m_driver->isShowing(QStringLiteral("拒绝")); }, 8000))
            << ScreenDriverScan::describeTop(&m_window).toStdString();
        NavigationStack* stack = presenter->topStack();
        // Null when nothing is presented, which is why every caller asserts the screen is not
        // null.
        return stack ? stack->findChild<MicroBlogAuthScreen*>() : nullptr;
    }

    bool waitForAnswer()
    {
        // False after 8 seconds means neither the success nor the failure callback ran.
        return QTest::qWaitFor([&] { return m_answer.has_value(); }, 8000);
    }

    bool screenGone()
    {
        return QTest::qWaitFor(
            [&] {
                // The presenter is checked after each settle() and may need several rounds before
                // the dismissed screen leaves it; the limit is 5 seconds.
                settle();
                return ModalPresenter::forWindow(&m_window)->isEmpty();
            },
            5000);
    }

    QTemporaryDir m_data;
    std::unique_ptr<DemoApi> m_api;
    std::unique_ptr<DemoHttpServer> m_server;
    MicroBlogAuth m_auth;
    std::optional<Answer> m_answer;
};

TEST_F(MicroBlogAuthScreenTest, TappingGrantAuthorizesOnEitherPlatform)
{
    const struct
    {
        int platform;
        const char* title;
        const char* account;
        // Whether the platform's credential carries an access secret: only Tencent's does, so
        // Sina's secret must be empty.
        bool hasSecret;
    } cases[] = {
        { MicroBlogAuth::Sina, "新浪微博", "1863500017", false },
        { MicroBlogAuth::Tencent, "腾讯微博", "qingxi_demo", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        MicroBlogAuthScreen* screen = authorize(c.platform);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), QString::fromUtf8(c.title));
        // The page may show either demo nickname, so either one passes.
        EXPECT_TRUE(screen->pageText().contains(QStringLiteral("晴天小鹿"))
            || screen->pageText().contains(QStringLiteral("城南清溪")));
        EXPECT_TRUE(m_driver->isShowing(MicroBlogAuthScreen::kCancelTitle));
        keepScreenshot(QStringLiteral("microblog-auth-%1.png").arg(c.platform));

        ASSERT_TRUE(m_driver->tap(QStringLiteral("授权")).ok);
        ASSERT_TRUE(waitForAnswer());
        EXPECT_TRUE(m_answer->granted) << m_answer->error.text.toStdString();
        EXPECT_EQ(m_answer->credential.accountId, QString::fromUtf8(c.account));
        EXPECT_FALSE(m_answer->credential.accessToken.isEmpty());
        // The secret must be empty exactly when the case has none: for Sina, hasSecret false makes
        // the expected isEmpty() true.
        EXPECT_EQ(m_answer->credential.accessSecret.isEmpty(), !c.hasSecret);
        EXPECT_TRUE(screenGone());
    }
}

// Refusing ends with kAuthenticationRequired on both platforms and cancelling with kCancelled; in
// each case the screen closes and the platform is left unauthorized.
TEST_F(MicroBlogAuthScreenTest, RefusingOrCancellingEndsWithoutCredentials)
{
    const struct
    {
        const char* tap;
        int platform;
        int code;
    } cases[] = {
        { "拒绝", MicroBlogAuth::Sina, NetErrorCode::kAuthenticationRequired },
        { "拒绝", MicroBlogAuth::Tencent, NetErrorCode::kAuthenticationRequired },
        { "取消", MicroBlogAuth::Sina, NetErrorCode::kCancelled },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tap) + " " + std::to_string(c.platform));
        ASSERT_NE(authorize(c.platform), nullptr);
        ASSERT_TRUE(m_driver->tap(QString::fromUtf8(c.tap)).ok);
        ASSERT_TRUE(waitForAnswer());
        EXPECT_FALSE(m_answer->granted);
        EXPECT_EQ(m_answer->error.code, c.code);
        EXPECT_TRUE(screenGone());
        EXPECT_FALSE(m_auth.isAuthorized(c.platform));
    }
}

TEST_F(MicroBlogAuthScreenTest, LinksLeavingThePlatformAreNotFollowed)
{
    MicroBlogAuthScreen* screen = authorize(MicroBlogAuth::Sina);
    ASSERT_NE(screen, nullptr);
    const QUrl page = screen->url();
    // The loaded page is replaced by one link to another host and one to a local file, so tapping
    // them exercises only the screen's navigation rule.
    screen->pageView()->setHtml(QStringLiteral(
        "<a href=\"http://example.com/steal\">外链</a> <a href=\"file:///etc/passwd\">文件</a>"));
    for (const char* link : { "外链", "文件" }) {
        ASSERT_TRUE(m_driver->tap(QString::fromUtf8(link)).ok);
        settle();
        EXPECT_EQ(screen->url(), page);
        // Besides keeping its URL, the screen must not have started loading the tapped link.
        EXPECT_NE(screen->state(), MicroBlogAuthScreen::State::Loading);
    }
    // Since neither link ended the flow, the authorization is still waiting for the user's choice.
    EXPECT_TRUE(m_auth.isAuthorizing());
}

} // namespace
