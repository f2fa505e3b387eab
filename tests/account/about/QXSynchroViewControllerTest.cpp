/*
 * Checks the sync settings screen, which binds and unbinds the member's Sina and Tencent
 * micro-blog accounts. Authorization goes through fake micro-blog platforms that answer OAuth1 for
 * tencent and OAuth2 for sina. The binding itself is a POST or a DELETE on one path of the fake
 * API server, and both are routed to succeed by default. Each failure test reroutes one of them,
 * then checks the alerts and that the row and the account's third-party record keep their state.
 */
#include "account/about/QXSynchroViewController.h"

#include "AboutTestSupport.h"
#include "platform/services/MicroBlogAuth.h"
#include "support/FakeMicroBlogPlatforms.h"

#include <QTimer>

namespace {

// Must match the request path exactly, because bindingRequests compares paths with ==.
const QString kBindingPath = QStringLiteral("/api//connect/binding.cn.json");

// The sync settings against fake micro-blog platforms and a fake API server.
class SynchroTest : public AboutTest
{
protected:
    void SetUp() override
    {
        AboutTest::SetUp();
        // Authorization pages open in the fake platforms' browser.
        MicroBlogAuth::shared().setBrowser(m_platforms.browser());
        m_platforms.serveOAuth1(QStringLiteral("tencent"),
            "oauth_token=tencent-token&oauth_token_secret=secret&uid=7788");
        m_platforms.serveOAuth2(
            QStringLiteral("sina"), R"({"access_token":"sina-token","uid":"5566"})");
        m_server.route("POST", kBindingPath, FakeServerReply::json("{}"));
        m_server.route("DELETE", kBindingPath, FakeServerReply::json("{}"));
    }

    void TearDown() override
    {
        AboutTest::TearDown();
        // MicroBlogAuth is shared, so it is reset for the next test.
        MicroBlogAuth::resetForTests();
    }

    QXSynchroViewController* openSynchro()
    {
        m_screen = push(new QXSynchroViewController);
        return m_screen;
    }

    static QStringList rows(const QXSynchroViewController* screen)
    {
        QStringList shown;
        for (const QXSynchroItemPtr& item : screen->listedItems())
            shown.append(item->caption() + u' ' + item->text());
        return shown;
    }

    static void bindSina()
    {
        // Marks Sina bound locally with uid 5566, the uid the fake sina platform returns, without
        // any request.
        AppAccount::account().setThirdpart(QXThirdPartSina,
            std::make_shared<QXThirdPart>(
                QXThirdPartSina, QStringLiteral("5566"), QStringLiteral("t"), QString()));
    }

    int bindingRequests(const QByteArray& method) const
    {
        int count = 0;
        for (const FakeServerRequest& request : m_server.requests())
            count += request.method == method && request.path == kBindingPath;
        return count;
    }

    FakeMicroBlogPlatforms m_platforms { m_server };
    QPointer<QXSynchroViewController> m_screen;
};

struct RowsCase
{
    const char* name;
    QXAccountType type;
    QStringList rows;
};

void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class SynchroRowsTest : public SynchroTest, public ::testing::WithParamInterface<RowsCase>
{
};

TEST_P(SynchroRowsTest, TheServiceSignedInWithIsNotListed)
{
    signInMember(GetParam().type);
    bindSina();
    QXSynchroViewController* screen = openSynchro();
    EXPECT_EQ(screen->title(), QStringLiteral("同步设置"));
    EXPECT_EQ(rows(screen), GetParam().rows);
    for (const QString& row : GetParam().rows)
        EXPECT_TRUE(m_driver->isShowing(row.section(u' ', 1))) << row.toStdString();
}

// The service the account signed in with is left out: a Sina account sees only Tencent, a Tencent
// account sees only Sina, and an own account sees both.
INSTANTIATE_TEST_SUITE_P(AccountTypes, SynchroRowsTest,
    ::testing::Values(
        RowsCase { "OwnAccount", QXAccountTypeOwn,
            { QStringLiteral("新浪微博 已绑定"), QStringLiteral("腾讯微博 未绑定") } },
        RowsCase { "SignedInWithSina", QXAccountTypeSina, { QStringLiteral("腾讯微博 未绑定") } },
        RowsCase {
            "SignedInWithTencent", QXAccountTypeTencent, { QStringLiteral("新浪微博 已绑定") } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SynchroTest, TappingAnUnboundRowBindsItAfterTheAuthorization)
{
    openSynchro();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("腾讯微博")).ok);
    // The row turns 已绑定 only after the authorization and one binding POST, with no alert.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_screen->itemTencent()->text() == QStringLiteral("已绑定"); }, 8000));
    EXPECT_TRUE(AppAccount::account().hasThirdparty(QXThirdPartTencent));
    EXPECT_EQ(bindingRequests("POST"), 1);
    EXPECT_TRUE(alerts().isEmpty());
    settle();
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("已绑定")));
}

TEST_F(SynchroTest, GivingUpTheAuthorizationBindsNothingAndSaysNothing)
{
    // A page the member leaves with its "取消".
    MicroBlogAuth::shared().setBrowser([](const QUrl&) {
        // The browser returns true, and 50 ms later the authorization is cancelled.
        QTimer::singleShot(50, [] { MicroBlogAuth::shared().cancel(); });
        return true;
    });
    openSynchro();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("新浪微博")).ok);
    // Waits for the authorization to end rather than for a change on screen, because a cancel
    // changes nothing there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MicroBlogAuth::shared().isAuthorizing(); }, 3000));
    QCoreApplication::processEvents(); // the answer queued at the end
    settle();
    EXPECT_TRUE(alerts().isEmpty()) << alerts().join(u',').toStdString();
    EXPECT_EQ(m_screen->itemSina()->text(), QStringLiteral("未绑定"));
    EXPECT_EQ(bindingRequests("POST"), 0);
}

TEST_F(SynchroTest, RefusedAuthorizationSaysTheBindingFailed)
{
    // A refusal on the platform side gives the same alert as a server failure.
    m_platforms.setDenying(true);
    openSynchro();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("新浪微博")).ok);
    ASSERT_TRUE(waitForAlert(QStringLiteral("注意!|绑定第三方帐户失败, 请重试!")));
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(m_screen->itemSina()->text(), QStringLiteral("未绑定"));
}

class SynchroFailureTest : public SynchroTest, public ::testing::WithParamInterface<ServerFailure>
{
};

TEST_P(SynchroFailureTest, BindingTheServerRefusesLeavesTheRowUnbound)
{
    // The authorization succeeds, and only the server's answer to the binding POST fails.
    m_server.route("POST", kBindingPath, GetParam().reply);
    openSynchro();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("新浪微博")).ok);
    ASSERT_TRUE(waitForAlert(QStringLiteral("注意!|绑定第三方帐户失败, 请重试!")));
    EXPECT_EQ(alerts().size(), 1);
    EXPECT_EQ(m_screen->itemSina()->text(), QStringLiteral("未绑定"));
    EXPECT_FALSE(AppAccount::account().hasThirdparty(QXThirdPartSina));
}

TEST_P(SynchroFailureTest, UnbindingTheServerRefusesTellsTwiceAndKeepsTheBinding)
{
    bindSina();
    m_server.route("DELETE", kBindingPath, GetParam().reply);
    openSynchro();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("新浪微博")).ok);
    settle();
    // Confirms the unbinding question, after which the DELETE fails.
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts().size() == 2; }, 8000));
    // Two alerts, bottom first, and the row stays bound.
    EXPECT_EQ(alerts(),
        QStringList({ QStringLiteral("注意!|取消绑定第三方帐户失败"),
            QStringLiteral("注意!|解除绑定失败, 请重试!") }));
    EXPECT_EQ(m_screen->itemSina()->text(), QStringLiteral("已绑定"));
    EXPECT_TRUE(AppAccount::account().hasThirdparty(QXThirdPartSina));
}

INSTANTIATE_TEST_SUITE_P(Failures, SynchroFailureTest, ::testing::ValuesIn(serverFailures()),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SynchroTest, UnbindingAsksFirstAndOnlyTheConfirmationSendsIt)
{
    bindSina();
    openSynchro();
    ASSERT_TRUE(m_driver->tap(QStringLiteral("新浪微博")).ok);
    settle();
    // The question is both the title and the message.
    EXPECT_EQ(topAlert(), QStringLiteral("确定取消新浪微博绑定？|确定取消新浪微博绑定？"));
    // 取消 sends no DELETE and keeps the row bound.
    ASSERT_TRUE(runLine(QStringLiteral("alert 取消")).ok);
    settle();
    EXPECT_EQ(bindingRequests("DELETE"), 0);
    EXPECT_EQ(m_screen->itemSina()->text(), QStringLiteral("已绑定"));

    ASSERT_TRUE(m_driver->tap(QStringLiteral("新浪微博")).ok);
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_screen->itemSina()->text() == QStringLiteral("未绑定"); }, 8000));
    EXPECT_EQ(bindingRequests("DELETE"), 1);
    // Sina is sent as connectType 1.
    EXPECT_EQ(
        m_server.lastRequest().queryValue(QStringLiteral("connectType")), QStringLiteral("1"));
    EXPECT_FALSE(AppAccount::account().hasThirdparty(QXThirdPartSina));
    EXPECT_TRUE(alerts().isEmpty());
}

} // namespace
