/*
 * A paged list of nearby users on QXPagedList. load first checks for a usable device position and
 * fails at once with kNoPositionCode if there is none; otherwise it hands off to the request
 * model, which builds each page's query with pageRequest. read turns each reply entry into a
 * NearByUser with its distance, and idOf gives the id used to spot users already held.
 */
#include "people/nearby/NearbyUsersModel.h"

#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXJson.h"

#include <QJsonObject>
#include <algorithm>
#include <limits>

NearbyUsersModel::NearbyUsersModel(int type, int pageSize, QString fields, QObject* parent)
    : QXPagedList(QStringLiteral("user"), parent)
    , m_type(type)
    , m_pageSize(pageSize)
    , m_fields(std::move(fields))
{ }

NearbyUsersModel::~NearbyUsersModel() = default;

QString NearbyUsersModel::genderPrefix(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("gender==0;");
    case 1:
        return QStringLiteral("gender==1;");
    default:
        return {};
    }
}

QString NearbyUsersModel::titleForType(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("女");
    case 1:
        return QStringLiteral("男");
    default:
        return QStringLiteral("全部");
    }
}

int NearbyUsersModel::maxUserCount() const
{
    // total() is clamped to the int range before the cast, so a count above 2147483647 reads as
    // that maximum instead of wrapping.
    return int(std::min<qint64>(total(), std::numeric_limits<int>::max()));
}

void NearbyUsersModel::load(int cachePolicy, bool more)
{
    // A second load while one is running is dropped, not queued.
    if (isLoading())
        return;
    const QXLocationPtr& here = QXLocationManager::sharedLocationManager().latestLocation();
    if (!here || !here->isAvailable()) {
        // didStartLoad comes first so the failure follows a normal start, with the more flag kept.
        didStartLoad(more);
        didFailLoadWithError(
            { .code = 0, .subCode = kNoPositionCode, .text = QStringLiteral("no position") });
        return;
    }
    QXUrlRequestModel::load(cachePolicy, more);
}

QXBaseRequestHandler::RequestSpec NearbyUsersModel::pageRequest(unsigned pageNumber) const
{
    const QXLocationPtr& here = QXLocationManager::sharedLocationManager().latestLocation();
    // Six decimals each: a latitude of 31.2304 becomes "31.230400", so for type 0 the filter reads
    // gender==0;map_latitude==31.230400;... ;distance==100.
    const QString latitude = QString::number(here->latitude(), 'f', 6);
    const QString longitude = QString::number(here->longitude(), 'f', 6);
    // The map and real positions are the same point: the device's.
    const QString filter = genderPrefix(m_type)
        + QStringLiteral("map_latitude==%1;map_longitude==%2;real_latitude==%1;"
                         "real_longitude==%2;distance==%3")
              .arg(latitude, longitude)
              .arg(kRadiusKm);
    const AppAccount& account = AppAccount::account();
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("users.cn.json");
    spec.query.add(QStringLiteral("pageSize"), m_pageSize)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageFilter"), filter)
        .add(QStringLiteral("pageOrder"), QStringLiteral("distance==asc"))
        .add(QStringLiteral("fields"), m_fields)
        .add(account.sessionKey(), account.backendToken());
    // Pages are always requested without cache.
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

NearByUserPtr NearbyUsersModel::read(const QJsonObject& entry) const
{
    auto user = std::make_shared<QXUser>();
    user->updateWithDictionary(entry);
    // An entry without a positive id becomes null and is not kept as a user.
    if (user->id() <= 0)
        return nullptr;
    return std::make_shared<NearByUser>(user, QXJson::number(entry, u"distance"));
}

qint64 NearbyUsersModel::idOf(const NearByUserPtr& user) const
{
    // A NearByUser without a QXUser counts as id 0.
    return user->user() ? user->user()->id() : 0;
}
