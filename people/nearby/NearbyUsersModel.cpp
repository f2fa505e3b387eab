#include "people/nearby/NearbyUsersModel.h"

#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXJson.h"

#include <QJsonObject>
#include <QSet>
#include <limits>

NearbyUsersModel::NearbyUsersModel(int type, int pageSize, QString fields, QObject* parent)
    : QXUrlRequestModel(parent)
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

bool NearbyUsersModel::hasMore() const
{
    // Counted with the server's entries: those left out and the repeats dropped count too.
    return !QXPageCursor::isComplete(qint64(m_users.size()) + m_leftOut,
        qint64(m_maxUserCount) + m_leftOut, m_cursor.page(), m_pageSize, m_readEmptyPage);
}

void NearbyUsersModel::load(int cachePolicy, bool more)
{
    if (isLoading())
        return;
    const QXLocationPtr& here = QXLocationManager::sharedLocationManager().latestLocation();
    if (!here || !here->isAvailable()) {
        didStartLoad(more);
        didFailLoadWithError(
            { .code = 0, .subCode = kNoPositionCode, .text = QStringLiteral("no position") });
        return;
    }
    QXUrlRequestModel::load(cachePolicy, more);
}

std::optional<QXBaseRequestHandler::RequestSpec> NearbyUsersModel::requestForLoad(int, bool more)
{
    const QXLocationPtr& here = QXLocationManager::sharedLocationManager().latestLocation();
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
        .add(QStringLiteral("pageNumber"), m_cursor.pageFor(more))
        .add(QStringLiteral("pageFilter"), filter)
        .add(QStringLiteral("pageOrder"), QStringLiteral("distance==asc"))
        .add(QStringLiteral("fields"), m_fields)
        .add(account.sessionKey(), account.backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool NearbyUsersModel::didReceiveResponse(const QJsonValue& response, bool more)
{
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    if (m_cursor.arrived(more)) {
        m_users.clear();
        m_leftOut = 0;
    }
    // A lone object instead of a list is a list of one.
    const QList<QJsonObject> items = QXJson::listItems(reply, u"user");
    QSet<qint64> held;
    for (const NearByUserPtr& nearby : std::as_const(m_users))
        held.insert(nearby->user()->id());
    for (const QJsonObject& item : items) {
        auto user = std::make_shared<QXUser>();
        user->updateWithDictionary(item);
        if (user->id() <= 0) {
            ++m_leftOut;
            continue;
        }
        if (held.contains(user->id()))
            continue;
        held.insert(user->id());
        auto nearby = std::make_shared<NearByUser>(user, QXJson::number(item, u"distance"));
        willAppend(*nearby);
        m_users.append(nearby);
    }
    // A user without an id still counts on the server: "更多" waits only for rows.
    m_maxUserCount = int(qBound(
        qint64(0), QXJson::count(reply) - m_leftOut, qint64(std::numeric_limits<int>::max())));
    m_readEmptyPage = more && items.isEmpty();
    return true;
}
