/*
 * Gives chat screen tests a fixture and a recording chat seam around the message manager.
 * ChatScreenTest sets up the friends fixture, puts chat settings into AppContext, makes kPeer a
 * friend and creates a QXMessageManager on a fresh store file. Tests seed messages with store()
 * and hand recordingChat() to a screen; RecordingChat writes into the fixture's ChatLog, which
 * tests read back and switch off through connected.
 */
#pragma once

// Member 1001 chatting with peer 7: a real message manager on a store in a temporary
// folder (not connected; what the chat server would report is handed to it as the
// stream would), and a chat seam that records what the screen sends and plays.

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "messaging/QXMessageManager.h"
#include "messaging/chat/ChattingChatManager.h"
#include "platform/kit/Clock.h"
#include "tests/people/friends/FriendsTestSupport.h"

#include <QJsonObject>
#include <QTemporaryDir>

namespace chattest {

inline constexpr qint64 kPeer = 7;
inline const QString kDomain = QStringLiteral("chat.test");

// What the screen did through the chat.
struct ChatLog
{
    // Holds every text the screen tried to send, including sends made while disconnected.
    QStringList sent;
    // Chat states and sound numbers are kept in call order, as plain ints.
    QList<int> states;
    QList<int> sounds;
    // Setting this false makes sendMessage fail after it has logged the text.
    bool connected = true;
};

// Neither pointer is owned, so a chat from recordingChat must not outlive the fixture's manager
// and log.
class RecordingChat final : public ChattingChatManager
{
public:
    RecordingChat(QXMessageManager* manager, ChatLog* log)
        : m_manager(manager)
        , m_log(log)
    { }

    QXMessageManager* manager() override { return m_manager; }

    std::optional<QXMessageEntity> sendMessage(const QString& text, qint64 userId) override
    {
        m_log->sent << text;
        if (!m_log->connected)
            return std::nullopt;
        QXMessageEntity message;
        // The id counts texts logged so far including this one, so the first send is sent1; a
        // failed send while disconnected still uses up a number.
        message.setMessageId(QStringLiteral("sent%1").arg(m_log->sent.size()));
        message.setUserId(userId);
        message.setContent(text);
        message.setIsOutbound(true);
        message.setHasBeenRead(true);
        message.setCreateDate(Clock::now());
        (void)m_manager->store().insert(message);
        return message;
    }
    void sendChatStateUpdate(QXChatState state, qint64 userId) override
    {
        Q_UNUSED(userId)
        m_log->states << int(state);
    }
    void playSystemSound(int sound) override { m_log->sounds << sound; }

private:
    QXMessageManager* m_manager;
    ChatLog* m_log;
};

// Every message is with kPeer; by default it is read and not delivered, so a stored sent one gets
// no delivered marker unless delivered is set.
inline QXMessageEntity message(const QString& id, bool outbound, const QDateTime& date,
    const QString& text = QStringLiteral("你好"), bool read = true, bool delivered = false)
{
    QXMessageEntity entity;
    entity.setMessageId(id);
    entity.setUserId(kPeer);
    entity.setContent(text);
    entity.setIsOutbound(outbound);
    entity.setHasBeenRead(read);
    entity.setHasBeenDelivered(delivered);
    entity.setCreateDate(date);
    return entity;
}

class ChatScreenTest : public friendstest::FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        AppContext::context().updateWithDictionary(QJsonObject { { "client",
            QJsonObject { { "xmppHost", "127.0.0.1" }, { "xmppPort", 1 }, { "xmppDomain", kDomain } } } });
        // kPeer is the member's only friend.
        AppAccount::account().setFriendsId({ kPeer });
        ASSERT_TRUE(dir.isValid());
        manager = std::make_unique<QXMessageManager>();
        // Each test gets its own store file in its own temporary folder, so stored messages never
        // carry over between tests.
        ASSERT_TRUE(manager->initCoreDataAt(dir.filePath(QStringLiteral("1001.sqlite"))));
    }

    void TearDown() override
    {
        // The base teardown runs while the manager still exists; the friends list is cleared last
        // so the next test starts without kPeer.
        FriendsScreenTest::TearDown();
        manager.reset();
        AppAccount::account().setFriendsId({});
    }

    void store(QXMessageEntity entity)
    {
        // A failed insert stops only this helper, but the test is still marked failed.
        ASSERT_EQ(manager->store().insert(entity), QXMessageStore::InsertResult::Stored);
    }

    std::unique_ptr<ChattingChatManager> recordingChat()
    {
        return std::make_unique<RecordingChat>(manager.get(), &chat);
    }

    QTemporaryDir dir;
    std::unique_ptr<QXMessageManager> manager;
    ChatLog chat;
};

} // namespace chattest
