/*
 * Builds the single request for the events main page and splits its reply into three summaries.
 * requestForLoad ignores its paging arguments and asks without cache, with the member's id in the
 * path and the last known position in the query. didReceiveResponse then reads one sub-object per
 * entry of kSummaries, in table order.
 */
#include "content/eventlists/MainActivityModel.h"

#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXJson.h"

#include <QJsonObject>

namespace {

struct Summary
{
    const char16_t* key;
    QXActivityListType type;
};

// The order here is the order of mainActivities and so of the rows; each key names the reply's
// sub-object for that kind.
constexpr Summary kSummaries[] = {
    { u"selfEvents", QXActivityListTypes::kOwn },
    { u"friendsEvents", QXActivityListTypes::kFriends },
    { u"nearbyEvents", QXActivityListTypes::kNearby },
};

// Six decimals with a point, whatever the locale.
QString mainDegrees(double value)
{
    // For example, 31.2 becomes "31.200000".
    return QString::number(value, 'f', 6);
}

} // namespace

MainActivityModel::MainActivityModel(QObject* parent)
    : QXUrlRequestModel(parent)
{ }

MainActivityModel::~MainActivityModel() = default;

std::optional<QXBaseRequestHandler::RequestSpec> MainActivityModel::requestForLoad(int, bool)
{
    const AppAccount& account = AppAccount::account();
    const QXLocationPtr& here = QXLocationManager::sharedLocationManager().latestLocation();
    QXBaseRequestHandler::RequestSpec spec;
    // The id is 64 bits wide all the way into the path.
    spec.path = QStringLiteral("compound/eventMainPage/%1/events.cn.json").arg(account.id());
    // With no known location both coordinates go out as 0.000000; the second pair uses the
    // account's session key as the parameter name and its token as the value.
    spec.query
        .add(QStringLiteral("pageFilter"),
            QStringLiteral("latitude==%1;longitude==%2")
                .arg(mainDegrees(here ? here->latitude() : 0.0),
                    mainDegrees(here ? here->longitude() : 0.0)))
        .add(account.sessionKey(), account.backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool MainActivityModel::didReceiveResponse(const QJsonValue& response, bool)
{
    // A reply that is not an object fails the load and keeps the previous summaries, because the
    // list is cleared only after this check.
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    m_mainActivities.clear();
    // Each entry of kSummaries appends one summary whatever its sub-object holds, so a successful
    // load leaves exactly three.
    for (const Summary& summary : kSummaries) {
        m_mainActivities.append(
            QXMainActivity::objectWithDictionary(QXJson::object(reply, summary.key), summary.type));
    }
    return true;
}
