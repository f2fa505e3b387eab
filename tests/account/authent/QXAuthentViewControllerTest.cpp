#include "account/authent/QXAuthentViewController.h"

#include "AuthentTestSupport.h"
#include "account/authent/QXAuthentFinishViewController.h"
#include "account/authent/QXMailAuthentViewController.h"
#include "account/authent/QXPhoneAuthentViewController.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/table/TableSettingsItem.h"
#include "shell/menu/MenuScreenHooks.h"

namespace {

class AuthentOverviewTest : public AuthentTest
{
protected:
    QXAuthentViewController* openOverview()
    {
        m_screen = open(new QXAuthentViewController);
        return m_screen;
    }

    QPointer<QXAuthentViewController> m_screen;
};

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

} // namespace
