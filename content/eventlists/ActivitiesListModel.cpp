#include "content/eventlists/ActivitiesListModel.h"

#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXJson.h"
#include "shell/list/QXPageCursor.h"

#include <QJsonObject>
#include <QSet>
#include <limits>

namespace {

// Six decimals with a point, whatever the locale.
QString degrees(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace

ActivitiesListModel::ActivitiesListModel(qint64 userId, QXActivityListType type, QObject* parent)
    : QXUrlRequestModel(parent)
    , m_userId(userId)
    , m_type(type)
    , m_typeStrings { QStringLiteral("me"), QStringLiteral("friend"), QStringLiteral("nearby") }
{ }

ActivitiesListModel::~ActivitiesListModel() = default;

bool ActivitiesListModel::hasMore() const
{
    // Counted with the server's entries: those left out and the repeats dropped count too.
    return !QXPageCursor::isComplete(qint64(m_activitiesList.size()) + m_leftOut,
        qint64(m_maxActivityCount) + m_leftOut, m_pageNumber, kPageSize, m_readEmptyPage);
}

std::optional<QXBaseRequestHandler::RequestSpec> ActivitiesListModel::requestForLoad(int, bool more)
{
    if (!more) {
        // What was shown goes at once; a page that arrives starts the list again.
        m_pageNumber = 0;
        m_leftOut = 0;
        m_readEmptyPage = false;
        m_activitiesList.clear();
    }
    const int page = m_pageNumber + 1;
    QXBaseRequestHandler::RequestSpec spec;
    switch (m_type) {
    case QXActivityListTypes::kNearby: {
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
    default:
        spec.path = QStringLiteral("users/%1/events.cn.json").arg(m_userId);
        spec.query.add(QStringLiteral("pageNumber"), page)
            .add(QStringLiteral("pageSize"), kPageSize)
            .add(QStringLiteral("pageOrder"), QStringLiteral("startTime==desc"));
        break;
    }
    const AppAccount& account = AppAccount::account();
    spec.query.add(account.sessionKey(), account.backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool ActivitiesListModel::didReceiveResponse(const QJsonValue& response, bool)
{
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    const QList<QJsonObject> entries = QXJson::listItems(reply, u"event");
    QSet<qint64> held;
    for (const QXActivityPtr& activity : std::as_const(m_activitiesList))
        held.insert(activity->id());
    for (const QJsonObject& object : entries) {
        QXActivityPtr activity = QXActivity::objectWithDictionary(object);
        if (!activity || !activity->canBeListed()) {
            ++m_leftOut;
            continue;
        }
        if (held.contains(activity->id()))
            continue;
        held.insert(activity->id());
        m_activitiesList.append(activity);
    }
    m_readEmptyPage = m_pageNumber > 0 && entries.isEmpty();
    // What was left out still counts on the server: "更多" waits only for what can show.
    m_maxActivityCount = int(qBound(
        qint64(0), QXJson::count(reply) - m_leftOut, qint64(std::numeric_limits<int>::max())));
    ++m_pageNumber;
    return true;
}
