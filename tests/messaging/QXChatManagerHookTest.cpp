#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/CoreHooks.h"
#include "messaging/InstallMessaging.h"
#include "messaging/QXMessageManager.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

TEST(QXChatManagerHookTest, SignOutNeverCreatesAManagerAndSignInReplacesIt)
{
    QXMessageManager::cleanup();
    installMessaging();

    // Sign-out with no chat running: nothing is created (no store for account 0).
    CoreHooks::chatManager().removeAllDelegates();
    CoreHooks::chatManager().disconnect();
    EXPECT_EQ(QXMessageManager::existingMessageManager(), nullptr);

    // Sign-in: a new manager for the member; without a chat server it cannot start.
    QStringList alerts;
    QXMessageManager::setAlertHandler([&](const QString& text) { alerts << text; });
    CoreHooks::chatManager().cleanup();
    EXPECT_FALSE(CoreHooks::chatManager().connect());
    EXPECT_EQ(alerts, QStringList { QString::fromUtf8(QXMessageManager::kConnectErrorText) });
    QPointer<QXMessageManager> first = QXMessageManager::existingMessageManager();
    ASSERT_TRUE(first);

    // The next sign-in drops it.
    CoreHooks::chatManager().cleanup();
    EXPECT_EQ(QXMessageManager::existingMessageManager(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 2000));

    QXMessageManager::setAlertHandler({});
}
