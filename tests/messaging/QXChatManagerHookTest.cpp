#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/CoreHooks.h"
#include "messaging/InstallMessaging.h"
#include "messaging/QXMessageManager.h"
#include "platform/store/AppPaths.h"

#include <QTemporaryDir>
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

// A screen reaching the chat before the sign-in hook ran (a saved session at launch)
// gets the signed-in member's store, not an empty manager.
TEST(QXChatManagerHookTest, AManagerReachedFirstHasTheMembersStoreOpen)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    AppPaths::setDataDirectory(data.path());
    QXMessageManager::cleanup();
    AppAccount& account = AppAccount::account();
    account.setType(QXAccountTypeAnonymous);
    account.setId(0);

    // A guest's manager has no store.
    QXMessageManager* guest = QXMessageManager::sharedMessageManager();
    EXPECT_FALSE(guest->store().isOpen());

    // The member becomes known without the hook: the same manager opens their store.
    account.setType(QXAccountTypeOwn);
    account.setId(4242);
    QXMessageManager* member = QXMessageManager::sharedMessageManager();
    ASSERT_EQ(member, guest);
    ASSERT_TRUE(member->store().isOpen());
    EXPECT_EQ(member->store().path(), QXMessageStore::pathForAccount(4242));
    QXMessageEntity stored;
    stored.setMessageId(QStringLiteral("m1"));
    stored.setUserId(7);
    stored.setContent(QStringLiteral("你好"));
    stored.setCreateDate(QDateTime::currentDateTimeUtc());
    ASSERT_EQ(member->store().insert(stored), QXMessageStore::InsertResult::Stored);

    // A manager made afresh for the member finds what was stored.
    QXMessageManager::cleanup();
    QXMessageManager* fresh = QXMessageManager::sharedMessageManager();
    ASSERT_TRUE(fresh->store().isOpen());
    EXPECT_EQ(fresh->store().unreadCount(7), 1);

    QXMessageManager::cleanup();
    AppPaths::resetForTests();
    account.setType(QXAccountTypeAnonymous);
    account.setId(0);
}
