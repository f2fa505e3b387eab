/*
 * Shared fixture for the notification tests. It builds on the side-menu fixture, installs the
 * notification feature, opens a message store in the fixture's directory and gives the account a
 * single friend. Sounds are sent to a SoundLog through the audio manager's test factory, and three
 * broadcasts are written as lines into the broadcasts list, so tests compare plain string lists.
 * storeIncoming and receive put unread inbound messages into the store; only receive also hands
 * the message to the notification center. TearDown undoes this and flushes deferred deletes so the
 * next test gets fresh singletons.
 */
#pragma once

#include "core/app/QXBroadcasts.h"
#include "messaging/QXMessageManager.h"
#include "messaging/notify/InstallNotify.h"
#include "messaging/notify/QXAudioManager.h"
#include "messaging/notify/QXNotificationBar.h"
#include "messaging/notify/QXNotificationCenter.h"
#include "platform/kit/AppLifecycle.h"
#include "tests/shell/MenuTestSupport.h"

#include <QUuid>

namespace notifytest {

// What would sound: "play N" or "vibrate".
class SoundLog final : public QXAudioManager::Output
{
public:
    // The log is shared, so every output the factory makes writes into the fixture's one list.
    explicit SoundLog(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    { }
    void play(int type) override { *m_log << QStringLiteral("play %1").arg(type); }
    void vibrate() override { *m_log << QStringLiteral("vibrate"); }

private:
    std::shared_ptr<QStringList> m_log;
};

// The member 1001 in the side-menu container, with the real notification center, its
// bar and a message store; sounds and broadcasts are written down instead of heard.
class NotifyTest : public MenuTestFixture
{
protected:
    // kFriend is made the account's only friend in SetUp; kStranger is in no friend set.
    static constexpr qint64 kFriend = 2002;
    static constexpr qint64 kStranger = 3003;

    void SetUp() override
    {
        MenuTestFixture::SetUp();
        // Each output the manager asks for logs into sounds.
        QXAudioManager::setOutputFactoryForTests([this] {
            auto output = std::make_unique<SoundLog>(sounds);
            return output;
        });
        // Reports the app as Active, a state in which system sounds are heard.
        QXAudioManager::sharedAudioManager()->setStateReader(
            [] { return QXAudioManager::ApplicationState::Active; });
        installNotify();
        ASSERT_TRUE(QXMessageManager::sharedMessageManager()->initCoreDataAt(
            m_dir.path() + QStringLiteral("/chat.sqlite")));
        // Friend set and friend count are set together: one friend, size 1.
        AppAccount& account = AppAccount::account();
        account.setFriendsId({ kFriend });
        account.setFriendsSize(1);
        // Logged by sender, for example "message 3003".
        QXBroadcasts::kReceiveChattingMessage.observe(
            &m_observer, [this](const QXMessageEntity& m) {
                *broadcasts << QStringLiteral("message %1").arg(m.userId());
            });
        QXBroadcasts::kFriendsRelationChange.observe(&m_observer,
            [this](qint64 id) { *broadcasts << QStringLiteral("relation %1").arg(id); });
        QXBroadcasts::kAtMeChange.observe(
            &m_observer, [this](qint64 id) { *broadcasts << QStringLiteral("atMe %1").arg(id); });
    }

    void TearDown() override
    {
        // The observers are removed before the center and the message manager are cleaned up.
        QXBroadcasts::kReceiveChattingMessage.remove(&m_observer);
        QXBroadcasts::kFriendsRelationChange.remove(&m_observer);
        QXBroadcasts::kAtMeChange.remove(&m_observer);
        QXNotificationCenter::cleanup();
        MenuTestFixture::TearDown();
        QXMessageManager::cleanup();
        QXAudioManager::resetForTests();
        // Carries out pending deleteLater calls now, so the objects released above are gone before
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QXNotificationCenter* center()
    {
        return QXNotificationCenter::sharedNotificationCenter();
    }
    static QXNotificationBar* bar() { return center()->notificationBar(); }

    // An incoming message stored as the chat manager stores it.
    static QXMessageEntity storeIncoming(qint64 peer, const QString& text = QStringLiteral("你好"))
    {
        QXMessageEntity message;
        // A fresh UUID per message keeps ids unique, so each insert is expected to report Stored.
        message.setMessageId(QUuid::createUuid().toString(QUuid::WithoutBraces));
        message.setUserId(peer);
        message.setContent(text);
        message.setCreateDate(QDateTime::currentDateTimeUtc());
        // Inbound, unread and delivered: the center counts it as an unread chat.
        message.setIsOutbound(false);
        message.setHasBeenRead(false);
        message.setHasBeenDelivered(true);
        // EXPECT rather than ASSERT, because this helper returns a value.
        EXPECT_EQ(QXMessageManager::sharedMessageManager()->store().insert(message),
            QXMessageStore::InsertResult::Stored);
        return message;
    }

    // A message arrives: stored, then reported to the listeners.
    static QXMessageEntity receive(qint64 peer)
    {
        QXMessageEntity message = storeIncoming(peer);
        // Unlike storeIncoming, this also sets off the center's sound, broadcast and bar handling.
        center()->didReceiveMessage(message);
        return message;
    }

    // The app icon badge, where the center writes its total count.
    static int iconBadge() { return AppLifecycle::shared().applicationIconBadgeNumber(); }

    std::shared_ptr<QStringList> sounds = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> broadcasts = std::make_shared<QStringList>();

private:
    // The context for all three observe calls, and the key that removes them again.
    QObject m_observer;
};

} // namespace notifytest
