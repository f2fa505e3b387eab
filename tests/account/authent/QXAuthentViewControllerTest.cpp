/*
 * Tests the authentication overview screen: how its phone and email rows read the account's
 * authentication flags, and where each row leads. Screens are pushed onto the fixture's navigation
 * stack and driven by tapping visible captions. One test holds the phone verification PUT behind a
 * FakeServerGate until the phone screen has been given up, to show the account is still updated.
 * Another checks the screens can be built by class name through AppMap and through the menu hook.
 */
#include "account/authent/QXAuthentViewController.h"

#include "AuthentTestSupport.h"
#include "account/authent/QXAuthentFinishViewController.h"
#include "account/authent/QXMailAuthentViewController.h"
#include "account/authent/QXPhoneAuthentViewController.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/table/TableSettingsItem.h"
#include "shell/menu/MenuScreenHooks.h"
#include "tools/fakeserver/FakeServerGate.h"

namespace {

class AuthentOverviewTest : public AuthentTest
{
protected:
    // open() pushes and settles. m_screen is a QPointer, so tests can tell when the overview has
    // been destroyed.
    QXAuthentViewController* openOverview()
    {
        m_screen = open(new QXAuthentViewController);
        return m_screen;
    }

    QPointer<QXAuthentViewController> m_screen;
};

// Both rows start unverified. The advance flag is set while the phone screen is on top; popping
// back shows the overview again and the phone row then reads verified. So the rows refresh when
// the overview reappears, not only when it is built.
TEST_F(AuthentOverviewTest, RowsSayWhatTheAccountProved)
{
    openOverview();
    EXPECT_EQ(m_screen->title(), QStringLiteral("咕认证"));
    EXPECT_EQ(m_screen->itemEmail()->text(), QStringLiteral("未认证"));
    EXPECT_EQ(m_screen->itemPhone()->text(), QStringLiteral("未认证"));
    keepScreenshot(QStringLiteral("authent-list.png"));

    // Proven elsewhere: the row says so as soon as the overview shows again.
    tap(QStringLiteral("手机认证"));
    ASSERT_NE(qobject_cast<QXPhoneAuthentViewController*>(m_stack->topScreen()), nullptr);
    AppAccount::account().setIsAdvanceAuthenticate(true);
    m_stack->pop(false);
    settle();
    EXPECT_EQ(m_screen->itemPhone()->text(), QStringLiteral("已认证"));
    EXPECT_EQ(m_screen->itemEmail()->text(), QStringLiteral("未认证"));
}

// With neither flag set, the email row opens the mail screen. With both flags set, each row opens
// a finish screen titled for that row, and the phone one shows the stored number.
TEST_F(AuthentOverviewTest, RowsLeadToAuthenticationOrToTheRealInformation)
{
    AppAccount& account = AppAccount::account();
    account.setPhone(QStringLiteral("13912345678"));
    openOverview();
    tap(QStringLiteral("邮箱认证"));
    EXPECT_NE(qobject_cast<QXMailAuthentViewController*>(m_stack->topScreen()), nullptr);
    m_stack->pop(false);
    settle();

    account.setIsPrimaryAuthenticate(true);
    account.setIsAdvanceAuthenticate(true);
    tap(QStringLiteral("手机认证"));
    auto* finish = qobject_cast<QXAuthentFinishViewController*>(m_stack->topScreen());
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->title(), QStringLiteral("手机认证"));
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("13912345678")));
    m_stack->pop(false);
    settle();
    tap(QStringLiteral("邮箱认证"));
    finish = qobject_cast<QXAuthentFinishViewController*>(m_stack->topScreen());
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->title(), QStringLiteral("邮箱认证"));
}

// Each class name builds a screen whose meta-object class name matches it. The menu hook, called
// with nullptr, builds a phone screen whose controller() is null.
TEST_F(AuthentOverviewTest, ScreensAreReachableByClassAndThroughTheMenuHook)
{
    for (const char* name : { "QXAuthentViewController", "QXMailAuthentViewController",
             "QXPhoneAuthentViewController" }) {
        const std::unique_ptr<Screen> screen
            = AppMap::map()->createScreen(QString::fromLatin1(name));
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_EQ(
            QString::fromLatin1(screen->metaObject()->className()), QString::fromLatin1(name));
    }
    const std::unique_ptr<Screen> phone = MenuScreenHooks::createPhoneAuthentScreen(nullptr);
    auto* screen = qobject_cast<QXPhoneAuthentViewController*>(phone.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->controller(), nullptr);
}

// The member verifies, then gives the screen up before the server answers: the server
// has proved the number, so the account is phone-authenticated all the same.
TEST_F(AuthentOverviewTest, AVerificationAnsweredAfterTheScreenWentStillAuthenticates)
{
    // The code request (POST) answers at once. The verification (PUT) is held by the gate until
    // gate.open().
    const QString path = QStringLiteral("accounts/authentication.cn.json");
    m_server.route("POST", path, FakeServerReply::json("{}"));
    FakeServerGate gate;
    FakeServerReply held = FakeServerReply::json("{}");
    held.heldBy = &gate;
    m_server.route("PUT", path, held);
    openOverview();
    tap(QStringLiteral("手机认证"));
    QPointer<QXPhoneAuthentViewController> phone
        = qobject_cast<QXPhoneAuthentViewController*>(m_stack->topScreen());
    ASSERT_NE(phone, nullptr);

    typeInto(QStringLiteral("请输入手机号码"), QStringLiteral("13912345678"));
    tap(QStringLiteral("发送验证码"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return phone->isCountingDown(); }, 5000));
    typeInto(QStringLiteral("请输入六位验证码"), QStringLiteral("123456"));
    tap(QStringLiteral("立即验证"));
    // Two requests means the POST was answered and the PUT is now waiting at the gate.
    ASSERT_TRUE(waitForRequests(2));
    // The phone field still holds text, so going back asks for confirmation first.
    tapBarItem(phone->leftBarItem());
    EXPECT_EQ(topAlert(), QStringLiteral("确认|是否确定放弃手机认证?"));
    answer(QStringLiteral("确定"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return phone.isNull(); }, 5000));
    EXPECT_EQ(m_stack->topScreen(), m_screen);

    // The held PUT is released only after the phone screen is destroyed. The account is still
    // marked phone-authenticated with the number, and no alert appears with no screen to show it.
    gate.open();
    const AppAccount& account = AppAccount::account();
    ASSERT_TRUE(QTest::qWaitFor([&] { return account.isAdvanceAuthenticate(); }, 5000));
    EXPECT_EQ(account.phone(), QStringLiteral("13912345678"));
    settle();
    EXPECT_EQ(topAlert(), QString());

    // Opened again, the overview says so, and the row leads to the proven number.
    m_stack->pop(false);
    settle();
    openOverview();
    EXPECT_EQ(m_screen->itemPhone()->text(), QStringLiteral("已认证"));
    // Counting requests before the tap shows that the finish screen for an already-proven number
    // is reached without asking the server.
    const qsizetype before = m_server.requestCount();
    tap(QStringLiteral("手机认证"));
    ASSERT_NE(qobject_cast<QXAuthentFinishViewController*>(m_stack->topScreen()), nullptr);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("13912345678")));
    EXPECT_EQ(m_server.requestCount(), before);
}

} // namespace
