/*
 * Runs the notification center against a local Prosody server. SetUp points the app data at a
 * temporary directory and registers member 1001, whose chat token is the MD5 hex of its password.
 * It also aims the client config and CA file at the server and seeds the account's friend books.
 * Sounds go to a string log while the app reports being in the background. Finally SetUp opens the
 * store, creates the notification center, connects and waits for authentication. The test injects
 * friend events through the server's shell and checks the books, the counters and the sounds;
 * TearDown prints the server log on failure and resets the shared singletons.
 */
#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/LaunchOptions.h"
#include "messaging/QXMessageManager.h"
#include "messaging/notify/QXAudioManager.h"
#include "messaging/notify/QXNotificationCenter.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"
#include "support/ProsodyServer.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Records each play and vibrate as a line in the test's list instead of making a sound; it does
// not own the list it writes to.
class SoundLog final : public QXAudioManager::Output
{
public:
    explicit SoundLog(QStringList* log)
        : m_log(log)
    { }
    void play(int type) override { *m_log << QStringLiteral("play %1").arg(type); }
    void vibrate() override { *m_log << QStringLiteral("vibrate"); }

private:
    QStringList* m_log;
};

// Member 1001 signed in to a private chat server, with the notification center
// listening; the server sends friend events as the real service would.
class NotifyIntegrationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppPaths::setDataDirectory(dir.path());
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        const QString password = QString::fromLatin1(
            QCryptographicHash::hash("secret1", QCryptographicHash::Md5).toHex());
        ASSERT_TRUE(server.registerUser(QStringLiteral("1001"), password));
        const QJsonObject client { { "xmppHost", "127.0.0.1" }, { "xmppPort", server.port() },
            { "xmppDomain", server.domain() } };
        AppContext::context().updateWithDictionary(QJsonObject { { "client", client } });
        LaunchOptions options;
        options.chatCaFile = server.caFile();
        LaunchOptions::setCurrent(options);

        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(1001);
        account.setMessageToken(password);
        // Starting books: friend 1002 with a size of 1, and an invitation out to 1004; the
        // expectations in the test are measured against these.
        account.setFriendsId({ 1002 });
        account.setFriendsSize(1);
        account.setFriendsInvitedId({ 1004 });

        // The factory captures this, so every output the audio manager builds writes into this
        // test's sounds list.
        QXAudioManager::setOutputFactoryForTests([this] { return std::make_unique<SoundLog>(&sounds); });
        QXAudioManager::sharedAudioManager()->setStateReader(
            [] { return QXAudioManager::ApplicationState::Background; });
        QXMessageManager* chat = QXMessageManager::sharedMessageManager();
        ASSERT_TRUE(chat->initCoreDataAt(dir.filePath(QStringLiteral("1001.sqlite"))));
        (void)QXNotificationCenter::sharedNotificationCenter();
        ASSERT_TRUE(chat->connect());
        ASSERT_TRUE(QTest::qWaitFor([chat] { return chat->isAuthenticated(); }, 10000));
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << server.logText().toStdString() << std::endl;
        // Tears down the shared singletons so the next test builds them afresh against its own
        // server and directory.
        QXNotificationCenter::cleanup();
        QXMessageManager::cleanup();
        QXAudioManager::resetForTests();
        LaunchOptions::setCurrent(LaunchOptions {});
    }

    // A message routed by the server as if `from` had sent it to the member.
    bool inject(const QString& from, const QString& body)
    {
        // A Lua line for the server shell that builds a normal message from the given sender to
        // 1001's iPhoneClient resource and posts it through the host. inject() reports true
        // whenever the shell returns a non-null reply.
        const QString line = QStringLiteral(
            ">prosody.core_post_stanza(prosody.hosts[\"%1\"], require\"util.stanza\".message("
            "{from=\"%2\", to=\"1001@%1/iPhoneClient\", type=\"normal\"}, \"%3\")); return true, \"ok\"")
                                 .arg(server.domain(), from, body);
        return !server.shell(line).isNull();
    }

    static QString event(int type, qint64 userId)
    {
        // Example: event(2, 1004) yields "<o><type>2</type><userId>1004</userId></o>".
        return QStringLiteral("<o><type>%1</type><userId>%2</userId></o>").arg(type).arg(userId);
    }

    QTemporaryDir dir;
    ProsodyServer server;
    QStringList sounds;
};

} // namespace

TEST_F(NotifyIntegrationTest, FriendEventsFromTheServerKeepTheAccountsBooks)
{
    // A member cannot forge an event: this one would make 1003 a friend.
    ASSERT_TRUE(inject(QStringLiteral("1003@%1/iPhoneClient").arg(server.domain()), event(2, 1003)));
    // These four come from the bare domain. The checks below expect 1005 to end up unapproved,
    // 1004 to move from invited to friends and 1002 to leave the friends; 1006 leaves no mark on
    // these books.
    ASSERT_TRUE(inject(server.domain(), event(1, 1005)));
    ASSERT_TRUE(inject(server.domain(), event(2, 1004)));
    ASSERT_TRUE(inject(server.domain(), event(4, 1002)));
    ASSERT_TRUE(inject(server.domain(), event(6, 1006)));

    AppAccount& account = AppAccount::account();
    QXNotificationCenter* center = QXNotificationCenter::sharedNotificationCenter();
    // Waits up to ten seconds for the at-me count to reach 2 before reading the books.
    ASSERT_TRUE(QTest::qWaitFor([&] { return center->atMeCount() == 2; }, 10000));
    EXPECT_EQ(account.friendsUnapprovedId(), QSet<qint64> { 1005 });
    EXPECT_EQ(account.friendsId(), QSet<qint64> { 1004 });
    EXPECT_TRUE(account.friendsInvitedId().isEmpty());
    EXPECT_EQ(account.friendsSize(), 1) << "one new friend, one friendship ended";
    // In the background the chime still sounds, once per counted notice.
    EXPECT_EQ(sounds, QStringList({ "play 3", "play 3", "play 3" }));
    EXPECT_EQ(center->checkNotificationCount(), 3);
}
