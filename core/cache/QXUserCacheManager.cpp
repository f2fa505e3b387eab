/*
 * Keeps an in-memory map from user id to user and fills gaps by asking the server for the missing
 * ids, in one request per refresh call. A refresh builds a Waiter holding the users already
 * cached, the ids it still wants and a count of the fetches it depends on. Each fetch it starts or
 * joins is a Fetch, tracked by request in m_fetches and by id in m_fetchById. When a request ends,
 * endFetch stores the users, hands each waiter the ones it asked for, and calls complete once that
 * waiter's count reaches zero.
 */
#include "core/cache/QXUserCacheManager.h"

#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/SingletonResets.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThread>

namespace {

// Tracks the instance weakly. Once the application object or resetForTests deletes it, this reads
// null and the next sharedUserCacheManager call builds a fresh one.
QPointer<QXUserCacheManager> s_shared;

class UserCacheHook final : public CoreHooks::UserCache
{
public:
    // Goes through sharedUserCacheManager, so a hook call made before any manager exists creates
    // an empty one and then clears it.
    void cleanupCache() override { QXUserCacheManager::sharedUserCacheManager().cleanupCache(); }
};

} // namespace

// One refresh call: what it found in the cache, what it waits for.
struct QXUserCacheManager::Waiter
{
    // Held weakly so complete can tell that the context was destroyed after the refresh began.
    QPointer<QObject> context;
    // Separates a context that was given and has since died (drop the completion) from no context
    // at all (run the completion anyway).
    bool anchored = false;
    Completion completion;
    // Hits found when the refresh started, in the caller's order. A cached id that appears twice
    // in the input is added twice.
    QList<QXUserPtr> cached;
    // The ids this refresh waits for. endFetch uses it to pick this waiter's users out of a fetch
    // that other refreshes share.
    QSet<qint64> wanted;
    QList<QXUserPtr> fetched;
    // Counts the fetches that have not ended yet. The waiter completes when this drops to zero.
    int pending = 0;
    // Set when any awaited fetch fails. The whole refresh then answers nullopt, even if its other
    // fetches succeeded.
    bool failed = false;
};

// One request in flight and the refreshes waiting for it.
struct QXUserCacheManager::Fetch
{
    QList<qint64> ids;
    // True when the request asked for kUserListFields. Only such fetches can serve array
    // refreshes.
    bool withTags = false;
    // Every refresh that started or joined this fetch.
    QList<std::shared_ptr<Waiter>> waiters;
};

QXUserCacheManager::QXUserCacheManager()
    : QObject(QCoreApplication::instance())
{
    const AppAccount& account = AppAccount::account();
    // Sized for the account's friend, invited and unapproved id lists added together.
    m_users.reserve(account.friendsId().size() + account.friendsInvitedId().size()
        + account.friendsUnapprovedId().size());
}

QXUserCacheManager::~QXUserCacheManager() = default;

QXUserCacheManager& QXUserCacheManager::sharedUserCacheManager()
{
    // Registers resetForTests with the test resets at most once, however often this is called.
    SingletonResets::addOnce<&QXUserCacheManager::resetForTests>();
    if (!s_shared) {
        Q_ASSERT_X(
            QCoreApplication::instance(), "QXUserCacheManager", "needs the application object");
        s_shared = new QXUserCacheManager;
    }
    return *s_shared;
}

void QXUserCacheManager::resetForTests()
{
    // Deleting through the QPointer nulls it. The pending fetches go with the instance, and their
    // completions never run.
    delete s_shared.data();
}

QXUserPtr QXUserCacheManager::getUserFromCache(qint64 userId) const
{
    return m_users.value(userId);
}

void QXUserCacheManager::setCacheByUserArray(const QList<QXUserPtr>& users)
{
    for (const QXUserPtr& user : users)
        setCacheByUser(user);
}

void QXUserCacheManager::setCacheByUser(const QXUserPtr& user)
{
    if (user)
        m_users.insert(user->id(), user);
}

void QXUserCacheManager::cleanupCache()
{
    m_users.clear();
}

QList<qint64> QXUserCacheManager::idsFromTexts(const QStringList& texts)
{
    QList<qint64> ids;
    ids.reserve(texts.size());
    for (const QString& text : texts) {
        bool ok = false;
        // Surrounding spaces are allowed, so " 42 " gives 42. "4x" or an empty text is rejected.
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
        else
            qWarning("QXUserCacheManager: an id that is not a number was left out");
    }
    return ids;
}

void QXUserCacheManager::refreshCacheById(qint64 userId, QObject* context, Completion completion)
{
    // A single-id refresh fetches the shorter kUserFields list, but it can join any running fetch.
    refresh({ userId }, true, context, std::move(completion));
}

void QXUserCacheManager::refreshCacheByIdArray(
    const QList<qint64>& userIds, QObject* context, Completion completion)
{
    refresh(userIds, false, context, std::move(completion));
}

void QXUserCacheManager::refreshCacheByIdArray(
    const QStringList& userIds, QObject* context, Completion completion)
{
    refresh(idsFromTexts(userIds), false, context, std::move(completion));
}

void QXUserCacheManager::reloadCacheById(qint64 userId, QObject* context, Completion completion)
{
    // Removing the entry first makes refresh miss the cache. If a fetch for this id is already
    // running, the refresh joins it instead of starting another.
    m_users.remove(userId);
    refreshCacheById(userId, context, std::move(completion));
}

void QXUserCacheManager::reloadCacheByIdArray(
    const QStringList& userIds, QObject* context, Completion completion)
{
    const QList<qint64> ids = idsFromTexts(userIds);
    for (qint64 id : ids)
        m_users.remove(id);
    refresh(ids, false, context, std::move(completion));
}

void QXUserCacheManager::refresh(
    const QList<qint64>& userIds, bool single, QObject* context, Completion completion)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "QXUserCacheManager", "main thread only");
    Q_ASSERT_X(context, "QXUserCacheManager", "a refresh needs a context object");
    auto waiter = std::make_shared<Waiter>();
    waiter->context = context;
    waiter->anchored = context != nullptr;
    waiter->completion = std::move(completion);

    QList<qint64> missing;
    QSet<Fetch*> joined;
    for (qint64 id : userIds) {
        const QXUserPtr user = m_users.value(id);
        // For a single-id refresh, a cached entry whose id is negative does not count as a hit and
        // is fetched again.
        if (user && (!single || user->id() >= 0)) {
            waiter->cached.append(user);
            continue;
        }
        // A duplicate id in the input is asked for only once.
        if (waiter->wanted.contains(id))
            continue;
        waiter->wanted.insert(id);
        // A fetch of this id already under way answers this refresh too, when
        // it asks for at least the fields this refresh needs.
        const std::shared_ptr<Fetch> running = m_fetchById.value(id);
        // An array refresh needs the tags, so it joins only a tagged fetch; a single refresh joins
        // any fetch. Example: for ids {1,2,3}, with 1 cached, 2 in a tagged fetch and 3 unknown,
        // this gives cached [u1], a join on the fetch for 2 and a new fetch for [3], so pending
        // ends at 2.
        if (running && (running->withTags || single)) {
            // Several wanted ids in one fetch count as one dependency, so pending reaches zero
            // exactly when that fetch ends.
            if (!joined.contains(running.get())) {
                joined.insert(running.get());
                running->waiters.append(waiter);
                ++waiter->pending;
            }
            continue;
        }
        missing.append(id);
    }
    // All misses go into one request. withTags is the opposite of single.
    if (!missing.isEmpty())
        startFetch(missing, !single, waiter);
    // With nothing to wait for, the completion runs now, before refresh returns.
    if (waiter->pending == 0)
        complete(waiter);
}

void QXUserCacheManager::startFetch(
    const QList<qint64>& userIds, bool withTags, const std::shared_ptr<Waiter>& waiter)
{
    const AppAccount& account = AppAccount::account();
    QStringList idTexts;
    for (qint64 id : userIds)
        idTexts.append(QString::number(id));

    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("users.cn.json");
    // The last pair is the session key named by the account, with its backend token as the value.
    spec.query.add(QStringLiteral("fields"), withTags ? kUserListFields : kUserFields)
        .add(QStringLiteral("ids"), idTexts.join(QLatin1Char(',')))
        .add(account.sessionKey(), account.backendToken());
    spec.cachePolicy = CachePolicy::kNetwork;
    Request* request = QXBaseRequestHandler::createRequest(spec, this);
    request->setDelegate(this);

    auto fetch = std::make_shared<Fetch>();
    fetch->ids = userIds;
    fetch->withTags = withTags;
    fetch->waiters.append(waiter);
    ++waiter->pending;
    // Registered before the request is queued, so endFetch can find the fetch whenever the request
    // ends. A later fetch for the same id overwrites that id's m_fetchById entry.
    m_fetches.insert(request, fetch);
    for (qint64 id : userIds)
        m_fetchById.insert(id, fetch);
    RequestQueue::shared().add(request);
}

void QXUserCacheManager::requestFinished(Request* request)
{
    const auto reply = QXBaseRequestHandler::parseReply(request->responseData());
    // An unparsable reply, or one that is not a JSON object, counts as a failed fetch.
    if (!reply || !reply->isObject()) {
        endFetch(request, std::nullopt);
        return;
    }
    endFetch(request, QXUser::listFromReply(reply->toObject()));
}

void QXUserCacheManager::requestFailed(Request* request, const NetError& /*error*/)
{
    endFetch(request, std::nullopt);
}

void QXUserCacheManager::requestCancelled(Request* request)
{
    endFetch(request, std::nullopt);
}

void QXUserCacheManager::endFetch(Request* request, const Users& users)
{
    // Taking the entry out makes a second end for the same request do nothing.
    const std::shared_ptr<Fetch> fetch = m_fetches.take(request);
    if (!fetch)
        return;
    for (qint64 id : fetch->ids) {
        // Only ids that still point at this fetch are freed, so a newer fetch for the same id
        // keeps its entry.
        if (m_fetchById.value(id) == fetch)
            m_fetchById.remove(id);
    }
    if (users)
        setCacheByUserArray(*users);

    QPointer<QXUserCacheManager> self(this);
    for (const std::shared_ptr<Waiter>& waiter : fetch->waiters) {
        if (users) {
            for (const QXUserPtr& user : *users) {
                // A returned user that no waiter asked for is still cached, just not passed on.
                if (waiter->wanted.contains(user->id()))
                    waiter->fetched.append(user);
            }
        } else {
            waiter->failed = true;
        }
        if (--waiter->pending == 0)
            complete(waiter);
        // A completion may have reset the cache.
        if (!self)
            return;
    }
}

void QXUserCacheManager::complete(const std::shared_ptr<Waiter>& waiter)
{
    // Returns quietly when the completion already ran or its anchored context is gone, so each
    // completion runs at most once.
    if (!waiter->completion || (waiter->anchored && waiter->context.isNull()))
        return;
    // The completion is moved out and cleared before it is called, so a re-entrant path that
    // reaches this waiter again finds nothing to run.
    const Completion completion = std::move(waiter->completion);
    waiter->completion = nullptr;
    if (waiter->failed) {
        completion(std::nullopt);
        return;
    }
    // Fetched users come first, in reply order, followed by the cached ones.
    QList<QXUserPtr> users = waiter->fetched;
    users.append(waiter->cached);
    completion(users);
}

void installUserCache()
{
    CoreHooks::setUserCache(std::make_unique<UserCacheHook>());
}
