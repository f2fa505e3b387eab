#pragma once

#include "core/navigation/AppMap.h"
#include "platform/device/SystemUrls.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/menu/InstallShellMenu.h"
#include "shell/menu/MenuItemController.h"
#include "shell/menu/MenuScreenHooks.h"
#include "shell/menu/MenuViewController.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"
#include "tests/core/ServerTestFixture.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QCoreApplication>
#include <QTest>

// Counts and calls of the notification center as the menu sees them.
class FakeNotificationCenter final : public CoreHooks::NotificationCenter
{
public:
    explicit FakeNotificationCenter(std::shared_ptr<QStringList> calls, std::shared_ptr<int> count)
        : m_calls(std::move(calls))
        , m_count(std::move(count))
    { }

    int checkNotificationCount() override
    {
        *m_calls << QStringLiteral("checkNotificationCount");
        return *m_count;
    }
    void hideNotificationBar() override { *m_calls << QStringLiteral("hideNotificationBar"); }
    void refreshNotificationBar() override { *m_calls << QStringLiteral("refreshNotificationBar"); }

private:
    std::shared_ptr<QStringList> m_calls;
    std::shared_ptr<int> m_count;
};

// A plain screen standing in for a later part's screen (a compose or profile screen).
class StandInScreen final : public Screen
{
public:
    explicit StandInScreen(const QString& title) { setTitle(title); }
};

// Every menu row's screen as a plain one titled like its row (the real ones belong to
// later subsystems), counted by title in `made` when given; a test registers its own
// afterwards to see it made.
inline void registerMenuDestinations(std::shared_ptr<QHash<QString, int>> made = nullptr)
{
    struct Destination
    {
        const char* className;
        const char* initialiser;
        const char16_t* title;
    };
    static constexpr Destination kDestinations[] = {
        { "ProfileViewController", "initWithUserId:", u"个人主页" },
        { "FeedSwitchController", "", u"新鲜事" },
        { "MainActivityViewController", "", u"活动站" },
        { "QXSquareViewController", "", u"vez" },
        { "NearBySwitchViewController", "", u"身边咕友" },
        { "FriendsListViewController", "initWithMe", u"好友圈" },
        { "MessageSwitchViewController", "", u"消息" },
        { "QXSettingViewController", "", u"设置" },
    };
    for (const Destination& d : kDestinations) {
        const QString title = QString::fromUtf16(d.title);
        AppMap::map()->registerScreen(QString::fromLatin1(d.className),
            QString::fromLatin1(d.initialiser),
            [title, made](qint64) {
                if (made)
                    ++(*made)[title];
                return std::make_unique<StandInScreen>(title);
            });
    }
}

// A member (id 1001, "小明") signed in against a fake server, with the app's window, style
// sheet, route table and shell menu installed, animations instant. The menu container
// opens with openMain(); everything is closed and checked for leftover screens at the end.
class MenuTestFixture : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        AppAccount& account = AppAccount::account();
        account.setNickname(QStringLiteral("小明"));
        account.setSignature(QStringLiteral("今天也要开心"));
        account.setGender(1);
        CoreHooks::setNotificationCenter(std::make_unique<FakeNotificationCenter>(calls, count));
        installShellMenu();
        AppMap::map()->loadMap();
        registerMenuDestinations();
        m_liveBefore = Screen::liveCount();
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        AppMap::map()->navigator()->setWindow(window.get());
        driver = std::make_unique<ScreenDriver>(window.get());
    }

    void TearDown() override
    {
        driver.reset();
        if (AppMap* map = AppMap::map())
            map->navigator()->closeAllScreens();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXAlertViewManager::resetForTests();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Screen::liveCount(), m_liveBefore) << "every screen is freed once all close";
        QXNavigationStyle::uninstall();
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    MenuViewController* openMain()
    {
        auto* main = qobject_cast<MenuViewController*>(
            AppMap::map()->openUrl(QString(MenuViewController::kRoute), false));
        settle();
        return main;
    }

    // Lets slides and queued completions run.
    void settle()
    {
        auto* main = qobject_cast<MenuViewController*>(
            AppMap::map()->navigator()->heldScreen(QString(MenuViewController::kRoute)));
        (void)QTest::qWaitFor([main] { return !main || !main->isSliding(); }, 3000);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Opens the menu with the centre's menu button, as a finger would.
    void tapMenuButton()
    {
        const DriverResult result = driver->tap(QStringLiteral("主菜单"));
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        settle();
    }

    void tap(const QString& text)
    {
        const DriverResult result = driver->tap(text);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        settle();
    }

    // Dismisses a coach mark if one is up, so the menu under it takes taps.
    void dismissCoachMark()
    {
        if (!window->topOverlay())
            return;
        ASSERT_TRUE(driver->tapAt(QPoint(160, 240)).ok);
        (void)QTest::qWaitFor([this] { return !window->topOverlay(); }, 2000);
    }

    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    std::shared_ptr<int> count = std::make_shared<int>(0);
    std::unique_ptr<Window> window;
    std::unique_ptr<ScreenDriver> driver;

private:
    int m_liveBefore = 0;
};
