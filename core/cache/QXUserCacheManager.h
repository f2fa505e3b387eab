#pragma once

#include "core/model/QXUser.h"
#include "platform/net/RequestDelegate.h"

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The users the client has seen, by id, for the life of the process; missing
// ones are fetched from the server in one request.
//
// Every refresh has its own completion, anchored to a context object: once the
// context is destroyed the completion is dropped. A completion gets the users
// fetched for it (in the server's order) followed by the cached ones (in the
// caller's order), or nullopt when a fetch failed. Ids already being fetched
// are not asked for again: the later refresh waits for that fetch. When every
// id is cached the completion runs at once, before the call returns.
//
// Main thread only.
class QXUserCacheManager final : public QObject, public RequestDelegate
{
    Q_OBJECT
public:
    using Users = std::optional<QList<QXUserPtr>>;
    using Completion = std::function<void(const Users& users)>;

    static constexpr QLatin1String kUserFields { "id,url,gender,location,loginTime,nickname" };
    static constexpr QLatin1String kUserListFields {
        "id,url,tags,gender,location,loginTime,nickname"
    };

    // Created on first use, owned by the application object.
    [[nodiscard]] static QXUserCacheManager& sharedUserCacheManager();
    // Drops the instance and its fetches without any completion (tests).
    static void resetForTests();

    [[nodiscard]] QXUserPtr getUserFromCache(qint64 userId) const;
    // Stores each user under its id, replacing an older copy; null entries are skipped.
    void setCacheByUserArray(const QList<QXUserPtr>& users);
    void setCacheByUser(const QXUserPtr& user);

    void refreshCacheById(qint64 userId, QObject* context, Completion completion);
    void refreshCacheByIdArray(
        const QList<qint64>& userIds, QObject* context, Completion completion);
    // Decimal id texts (e.g. chat partners from stored messages); anything else
    // is left out, so no text of outside origin reaches the query.
    void refreshCacheByIdArray(const QStringList& userIds, QObject* context, Completion completion);
    // Forget the entries, then refresh them.
    void reloadCacheById(qint64 userId, QObject* context, Completion completion);
    void reloadCacheByIdArray(const QStringList& userIds, QObject* context, Completion completion);

    // Empties the cache (memory warning, sign-out); fetches in flight go on.
    void cleanupCache();

    [[nodiscard]] qsizetype count() const { return m_users.size(); }
    [[nodiscard]] qsizetype fetchesInFlight() const { return m_fetches.size(); }

    // Parses decimal id texts; anything else is left out (with a warning).
    [[nodiscard]] static QList<qint64> idsFromTexts(const QStringList& texts);

protected:
    void requestFinished(Request* request) override;
    void requestFailed(Request* request, const NetError& error) override;
    void requestCancelled(Request* request) override;

private:
    struct Waiter;
    struct Fetch;

    QXUserCacheManager();
    ~QXUserCacheManager() override;

    void refresh(
        const QList<qint64>& userIds, bool single, QObject* context, Completion completion);
    void startFetch(
        const QList<qint64>& userIds, bool withTags, const std::shared_ptr<Waiter>& waiter);
    // Ends a fetch: stores its users (none on failure) and completes the
    // refreshes that waited only for it.
    void endFetch(Request* request, const Users& users);
    void complete(const std::shared_ptr<Waiter>& waiter);

    QHash<qint64, QXUserPtr> m_users;
    QHash<Request*, std::shared_ptr<Fetch>> m_fetches;
    QHash<qint64, std::shared_ptr<Fetch>> m_fetchById;
};

// Registers the cache's CoreHooks::UserCache (memory warnings empty it).
void installUserCache();
