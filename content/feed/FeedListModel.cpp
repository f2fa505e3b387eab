#include "content/feed/FeedListModel.h"

#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXJson.h"

#include <QJsonObject>
#include <limits>

namespace {

struct Scope
{
    const char16_t* word;
    const char16_t* title;
};

constexpr Scope kScopes[FeedListModel::kScopeCount] = {
    { u"latest", u"最新的" },
    { u"interest", u"感兴趣" },
    { u"friend", u"好友的" },
};

bool isScope(QXFeedScope type)
{
    return type >= 0 && type < FeedListModel::kScopeCount;
}

// Six decimals with a point, whatever the locale.
QString degrees(double value)
{
    return QString::number(value, 'f', 6);
}

} // namespace

FeedListModel::FeedListModel(QXFeedScope type, FeedListViewController* controller, QObject* parent)
    : QXUrlRequestModel(parent)
    , m_type(type)
    , m_delegate(controller)
{ }

FeedListModel::~FeedListModel() = default;

QString FeedListModel::scopeWord(QXFeedScope type)
{
    return isScope(type) ? QString::fromUtf16(kScopes[type].word) : QString();
}

QString FeedListModel::titleForType(QXFeedScope type)
{
    return isScope(type) ? QString::fromUtf16(kScopes[type].title) : QString();
}

void FeedListModel::setItems(const QList<QXNotifyPtr>& items)
{
    m_items.clear();
    m_ids.clear();
    for (const QXNotifyPtr& item : items) {
        if (item && !m_ids.contains(item->id())) {
            m_ids.insert(item->id());
            m_items.append(item);
        }
    }
}

std::optional<QXBaseRequestHandler::RequestSpec> FeedListModel::requestForLoad(int, bool more)
{
    const unsigned page = m_cursor.pageFor(more);
    m_location = QXLocationManager::sharedLocationManager().latestLocation();
    const double latitude = m_location ? m_location->latitude() : 0.0;
    const double longitude = m_location ? m_location->longitude() : 0.0;
    const QString filter = QStringLiteral("type==mainPage;scope==%1;latitude==%2;longitude==%3;")
                               .arg(scopeWord(m_type), degrees(latitude), degrees(longitude));
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = kPath;
    spec.query.add(QStringLiteral("pageFilter"), filter)
        .add(QStringLiteral("pageNumber"), page)
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(QStringLiteral("session"), AppAccount::account().backendToken());
    if (page != 1)
        spec.query.add(QStringLiteral("createTime"),
            m_lastTime.isValid() ? m_lastTime.toMSecsSinceEpoch() : qint64(0));
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool FeedListModel::didReceiveResponse(const QJsonValue& response, bool more)
{
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    if (m_cursor.arrived(more)) {
        m_items.clear();
        m_ids.clear();
    }
    m_maxUserCount
        = int(qBound(qint64(0), QXJson::count(reply), qint64(std::numeric_limits<int>::max())));
    // One notice may come as the object itself instead of a list of one.
    const QList<QJsonObject> page = QXJson::listItems(reply, u"activity");
    const qsizetype before = m_items.size();
    for (const QJsonObject& object : page) {
        QXNotifyPtr notify = QXNotify::objectWithDictionary(object);
        if (!notify || notify->id() <= 0 || m_ids.contains(notify->id()))
            continue;
        m_ids.insert(notify->id());
        m_items.append(notify);
    }
    // The anchor is the server's own clock, kept exactly as sent (no offset applied).
    if (const std::optional<qint64> anchor = QXJson::toInteger(reply.value(u"createTime")))
        m_lastTime = QDateTime::fromMSecsSinceEpoch(*anchor, Qt::UTC);
    // A page that added nothing ends the list: asking again would bring the same. A full
    // page with a repeat among new notices goes on (a notice moved across the page
    // boundary by a newer one would otherwise end the list early).
    m_hasMore = m_items.size() > before && page.size() >= qsizetype(kPageSize);
    return true;
}
