/*
 * Tests the compose screen's share pane when the user turns on sharing to a micro-blog that the
 * account has not bound yet. SetUp points app data at a temporary directory and starts the fake
 * API server. It sends the request base URL there, gives the auth browser to the fake platforms
 * and signs in an own account, all before the compose fixture's SetUp runs. TearDown first lets
 * the compose fixture tear down, then clears the base URL provider and the data path override.
 */
#include "core/app/AppAccount.h"
#include "core/binding/QXThirdpartManager.h"
#include "platform/kit/Switch.h"
#include "platform/services/MicroBlogAuth.h"
#include "platform/store/AppPaths.h"
#include "publishing/compose/QXSharePaneController.h"
#include "support/FakeMicroBlogPlatforms.h"
#include "tests/publishing/ComposeTestSupport.h"
#include "tools/fakeserver/FakeServer.h"

#include <QTemporaryDir>

namespace {

const QString kBindingPath = QStringLiteral("/api//connect/binding.cn.json");

// The share pane binding a micro-blog the account has not bound yet, through the fake
// platforms and a fake API server.
class SharePaneBindingTest : public ComposeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        AppPaths::setDataDirectory(m_data.path());
        ASSERT_TRUE(m_server.listen());
        const QString base = m_server.baseUrl();
        // The lambda captures the address by value, so every later request resolves to this server
        // for as long as the provider stays set.
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        MicroBlogAuth::shared().setBrowser(m_platforms.browser());
        // One platform answers an OAuth1 token exchange and the other an OAuth2 JSON reply, and
        // each reply names a uid.
        m_platforms.serveOAuth1(QStringLiteral("tencent"),
            "oauth_token=tencent-token&oauth_token_secret=secret&uid=7788");
        m_platforms.serveOAuth2(
            QStringLiteral("sina"), R"({"access_token":"sina-token","uid":"5566"})");
        // An empty JSON object is the whole reply the binding POST needs for the bind to count as
        // done.
        m_server.route("POST", kBindingPath, FakeServerReply::json("{}"));
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(1001);
        account.setBackendToken(QStringLiteral("session-7"));
        // The base SetUp runs last so that the compose screen it opens finds the account and
        // server already in place.
        ComposeTest::SetUp();
    }

    void TearDown() override
    {
        ComposeTest::TearDown();
        QXBaseRequestHandler::setBaseUrlProvider({});
        AppPaths::resetForTests();
    }

    /// Opens a mood screen on its share pane.
    QXSharePaneController* openSharePane()
    {
        TestComposeScreen* screen = open(QXPostTypeMood);
        m_screen = screen;
        tapTab(screen, QXPostPaneShare);
        // dynamic_cast gives null if the share pane's controller is some other type, and each test
        // asserts against that before using it.
        return dynamic_cast<QXSharePaneController*>(screen->paneController(QXPostPaneShare));
    }

    void tapSwitch(Switch* control)
    {
        // The switch's centre is mapped into window coordinates, because the driver taps in window
        // space.
        ASSERT_TRUE(m_driver->tapAt(control->mapTo(&m_window, control->rect().center())).ok);
    }

    QTemporaryDir m_data;
    FakeServer m_server;
    FakeMicroBlogPlatforms m_platforms { m_server };
    TestComposeScreen* m_screen = nullptr;
};

TEST_F(SharePaneBindingTest, AnUnboundMicroBlogIsBoundFirstAndThenShared)
{
    QXSharePaneController* share = openSharePane();
    ASSERT_NE(share, nullptr);
    tapSwitch(share->tenrSwitch());
    EXPECT_TRUE(share->tenrSwitch()->isOn()) << "on while the binding runs";
    EXPECT_FALSE(share->item()->isShareToTenr()) << "not shared before it is bound";

    // The share flag turns on only after the OAuth exchange and the binding POST have both
    // finished, so the test polls for it for up to 8 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return share->item()->isShareToTenr(); }, 8000));
    EXPECT_TRUE(share->tenrSwitch()->isOn());
    EXPECT_TRUE(AppAccount::account().hasThirdparty(QXThirdPartTencent));
    EXPECT_TRUE(m_screen->postBar()->tabView(QXPostPaneShare)->isSelected());
    // Counting the requests to the binding path shows that the bind was sent exactly once, not
    // again for the share itself.
    int posts = 0;
    for (const FakeServerRequest& request : m_server.requests())
        posts += request.path == kBindingPath ? 1 : 0;
    EXPECT_EQ(posts, 1);
}

TEST_F(SharePaneBindingTest, ARefusedBindingTurnsTheSwitchOffAndSaysSo)
{
    // With denying on, the fake platforms refuse the authorisation, so the bind fails before any
    // binding POST.
    m_platforms.setDenying(true);
    QXSharePaneController* share = openSharePane();
    ASSERT_NE(share, nullptr);
    tapSwitch(share->sinaSwitch());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_driver->isShowing(QXSharePaneController::kBindFailedMessage); }, 8000));
    EXPECT_FALSE(share->sinaSwitch()->isOn());
    EXPECT_FALSE(share->item()->isSharing());
    EXPECT_FALSE(AppAccount::account().hasThirdparty(QXThirdPartSina));
    EXPECT_FALSE(m_screen->postBar()->tabView(QXPostPaneShare)->isSelected());
    // The failure alert must still be up and must accept a tap on its 确定 button.
    EXPECT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
}

} // namespace
