/*
 * Builds a test fixture on top of the friends screen fixture. It installs the conversation
 * screens, resets the user cache and opens a message store in a temporary directory. It also makes
 * the fake server answer user lookups from the `known` table. SetUp runs the base fixture first,
 * and the store must be open before a test calls `store`. TearDown clears the model hooks, then
 * the notification center and message manager, and flushes deferred deletes before the base
 * fixture tears down.
 */
#pragma once

// The member 1001 with an open message store, a fake server that answers the user
// cache from a table of known users, and the conversation screens installed.

#include "core/cache/QXUserCacheManager.h"
#include "core/model/QXModelHooks.h"
#include "messaging/QXMessageManager.h"
#include "messaging/conversations/InstallConversations.h"
#include "messaging/notify/QXNotificationCenter.h"
#include "tests/people/friends/FriendsTestSupport.h"

#include <QHash>
#include <QTemporaryDir>

namespace convtest {

using namespace friendstest;

class ConversationsTest : public FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        installConversations();
        QXUserCacheManager::resetForTests();
        ASSERT_TRUE(storeDir.isValid());
        manager = QXMessageManager::sharedMessageManager();
        // The store file lives in storeDir, so each test starts with an empty store that goes away
        // with the temporary directory.
        ASSERT_TRUE(manager->initCoreDataAt(storeDir.filePath(QStringLiteral("1001.sqlite"))));
        QXModelHooks::Providers hooks;
        // Encounter checks read the account, so tests mark a peer as an encounter with
        // AppAccount::addEncounterId.
        hooks.isEncounterUser = [](qint64 id) { return AppAccount::account().isEncounterId(id); };
        QXModelHooks::install(hooks);
        server.route("GET", QStringLiteral("users.cn.json"), [this](const FakeServerRequest& r) {
            QJsonArray found;
            // The ids query is a comma list, and ids with no entry in `known` are dropped: a
            // lookup of 3001,3002 with only 3001 added answers with one user.
            for (const QString& id : r.queryValue(QStringLiteral("ids")).split(u',')) {
                if (known.contains(id.toLongLong()))
                    found.append(known.value(id.toLongLong()));
            }
            // Counts every lookup, even one that finds nobody, so tests can assert how many
            // requests the list made.
            ++userFetches;
            return FakeServerReply::json(QJsonDocument(QJsonObject { { "user", found } }).toJson());
        });
    }

    void TearDown() override
    {
        QXModelHooks::install({});
        QXNotificationCenter::cleanup();
        QXMessageManager::cleanup();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXUserCacheManager::resetForTests();
        FriendsScreenTest::TearDown();
    }

    void addUser(qint64 id, const QString& nickname) { known.insert(id, userJson(id, nickname)); }

    // A stored message with the peer, `minutesAgo` before now.
    void store(qint64 peer, const QString& text, int minutesAgo, bool outbound, bool read)
    {
        QXMessageEntity message;
        // Ids m1, m2, … keep every stored message distinct within a test.
        message.setMessageId(QStringLiteral("m%1").arg(++messageCount));
        message.setUserId(peer);
        message.setContent(text);
        // minutesAgo 30 gives a date 1800 seconds before now.
        message.setCreateDate(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
        message.setIsOutbound(outbound);
        message.setHasBeenRead(read);
        (void)manager->store().insert(message);
    }

    QTemporaryDir storeDir;
    QXMessageManager* manager = nullptr;
    QHash<qint64, QJsonObject> known;
    int userFetches = 0;
    int messageCount = 0;
};

} // namespace convtest
