#pragma once

// A member's store holding one conversation of read messages with peer 7, for the
// history pager's tests.

#include "core/cache/QXUserCacheManager.h"
#include "messaging/QXMessageStore.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace historytest {

inline constexpr qint64 kPeer = 7;

// Message n is "消息n" (n from 1, the oldest), one minute after n - 1; every fifth
// shares its minute with the one before, so keys must break ties. Odd ones are sent.
inline void fillConversation(QXMessageStore& store, int count, qint64 peer = kPeer,
    const QDateTime& start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC))
{
    ASSERT_TRUE(store.beginTransaction());
    QDateTime at = start;
    for (int n = 1; n <= count; ++n) {
        if (n % 5 != 0)
            at = at.addSecs(60);
        QXMessageEntity message;
        message.setMessageId(QStringLiteral("m%1").arg(n));
        message.setUserId(peer);
        message.setContent(QStringLiteral("消息%1").arg(n));
        message.setCreateDate(at);
        message.setIsOutbound(n % 2 == 1);
        message.setHasBeenRead(true);
        message.setHasBeenDelivered(true);
        ASSERT_EQ(store.insert(message), QXMessageStore::InsertResult::Stored);
    }
    ASSERT_TRUE(store.commitTransaction());
}

// What page `page` (from 1) of `count` messages holds, newest first.
inline QStringList expectedPage(int count, int page, int pageSize = 25)
{
    QStringList texts;
    for (int n = count - (page - 1) * pageSize; n > 0 && n > count - page * pageSize; --n)
        texts << QStringLiteral("消息%1").arg(n);
    return texts;
}

inline void cachePeer(qint64 peer = kPeer, int gender = 1)
{
    auto user = std::make_shared<QXUser>();
    user->setId(peer);
    user->setNickname(QStringLiteral("小林"));
    user->setGender(gender);
    QXUserCacheManager::sharedUserCacheManager().setCacheByUser(user);
}

} // namespace historytest
