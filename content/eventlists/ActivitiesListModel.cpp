/*
 * Builds the page requests for one of three event lists and reads reply entries into activities,
 * while QXPagedList handles the paging itself. requestForLoad empties the list on a fresh load
 * before the base class asks for a page. pageRequest picks the path, filter and order for the list
 * kind, then adds the account's session pair and turns caching off. read turns each reply entry
 * into an activity and drops the ones that may not be listed.
 */
#include "content/eventlists/ActivitiesListModel.h"

#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"

#include <QJsonObject>
#include <algorithm>
#include <limits>

namespace {

// Six decimals with a point, whatever the locale.
QString degrees(double value)
{
    // The 'f' format gives a fixed six decimals, so 31.2 becomes "31.200000".
    return QString::number(value, 'f', 6);
}

} // namespace

ActivitiesListModel::ActivitiesListModel(qint64 userId, QXActivityListType type, QObject* parent)
    : QXPagedList(QStringLiteral("event"), parent)
    , m_userId(userId)
    , m_type(type)
    , m_typeStrings { QStringLiteral("me"), QStringLiteral("friend"), QStringLiteral("nearby") }
{ }

ActivitiesListModel::~ActivitiesListModel() = default;

int ActivitiesListModel::maxActivityCount() const
{
    // The 64-bit total is clamped to int, so any total above 2147483647 reads as 2147483647.
    return int(std::min<qint64>(total(), std::numeric_limits<int>::max()));
}

std::optional<QXBaseRequestHandler::RequestSpec> ActivitiesListModel::requestForLoad(
    int cachePolicy, bool more)
{
    // What was shown goes at once; a page that arrives starts the list again.
    if (!more)
        startOver();
    return QXPagedList::requestForLoad(cachePolicy, more);
}

QXBaseRequestHandler::RequestSpec ActivitiesListModel::pageRequest(unsigned page) const
{
    QXBaseRequestHandler::RequestSpec spec;
    switch (m_type) {
    case QXActivityListTypes::kNearby: {
        // Without any known position, the nearby list asks around latitude 0, longitude 0.
        const QXLocationPtr& here = QXLocationManager::sharedLocationManager().latestLocation();
        spec.path = QStringLiteral("events.cn.json");
        spec.query.add(QStringLiteral("pageNumber"), page)
            .add(QStringLiteral("pageSize"), kPageSize)
            .add(QStringLiteral("pageFilter"),
                QStringLiteral("type==nearby;latitude==%1;longitude==%2")
                    .arg(degrees(here ? here->latitude() : 0.0),
                        degrees(here ? here->longitude() : 0.0)))
            .add(QStringLiteral("pageOrder"), QStringLiteral("distance==asc"));
        break;
    }
    case QXActivityListTypes::kFriends:
        spec.path = QStringLiteral("events.cn.json");
        spec.query.add(QStringLiteral("pageNumber"), page)
            .add(QStringLiteral("pageSize"), kPageSize)
            .add(QStringLiteral("pageFilter"), QStringLiteral("type==friend"))
            .add(QStringLiteral("pageOrder"), QStringLiteral("startTime==desc"));
        break;
    // Reached for kOwn and for any other value; the path always uses m_userId.
    default:
        spec.path = QStringLiteral("users/%1/events.cn.json").arg(m_userId);
        spec.query.add(QStringLiteral("pageNumber"), page)
            .add(QStringLiteral("pageSize"), kPageSize)
            .add(QStringLiteral("pageOrder"), QStringLiteral("startTime==desc"));
        break;
    }
    const AppAccount& account = AppAccount::account();
    // The session key is the parameter name and the backend token is its value.
    spec.query.add(account.sessionKey(), account.backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

QXActivityPtr ActivitiesListModel::read(const QJsonObject& entry) const
{
    QXActivityPtr activity = QXActivity::objectWithDictionary(entry);
    // Null is returned both for entries that fail to parse and for activities that may not be
    // listed.
    return activity && activity->canBeListed() ? activity : nullptr;
}
