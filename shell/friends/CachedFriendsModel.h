#pragma once

#include "core/cache/UserCacheRequestModel.h"

#include <QList>

// The signed-in member's friends as the user cache knows them: a load asks the cache
// for every friend id (it fetches only the users it does not hold) and finishes when
// the cache answers, also when its fetch failed; the list then shows the friends it
// already held. No list request of its own.
class CachedFriendsModel final : public UserCacheRequestModel
{
    Q_OBJECT

public:
    explicit CachedFriendsModel(QObject* parent = nullptr);
    ~CachedFriendsModel() override;

    /// The account's friend ids in a stable (ascending) order.
    [[nodiscard]] static QList<qint64> friendIds();

    /// No friends at all.
    [[nodiscard]] bool isEmpty() const { return friendIds().isEmpty(); }

    void load(int cachePolicy, bool more) override;
    void invalidate(bool erase) override { }

private:
    /// Drops the cache's answer to an earlier load.
};
