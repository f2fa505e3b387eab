/*
 * Loads one user's footprints as a single uncached first page and keeps the parsed places and the
 * server's total count. requestForLoad builds the request, and didReceiveResponse replaces the
 * previous list.
 */
#include "people/friends/FootprintsModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"

#include <QJsonObject>
#include <limits>

FootprintsModel::FootprintsModel(qint64 userId, QObject* parent)
    : QXUrlRequestModel(parent)
    , m_userId(userId)
{ }

FootprintsModel::~FootprintsModel() = default;

std::optional<QXBaseRequestHandler::RequestSpec> FootprintsModel::requestForLoad(int, bool)
{
    const AppAccount& account = AppAccount::account();
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("users/%1/footprints.cn.json").arg(m_userId);
    // Always page 1 of kPageSize, whatever page is asked for; the account's session key and
    // backend token go in the query as name and value.
    spec.query.add(QStringLiteral("pageNumber"), 1)
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(account.sessionKey(), account.backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool FootprintsModel::didReceiveResponse(const QJsonValue& response, bool)
{
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    // The list is cleared only once the reply is an object, so a malformed reply keeps the
    // previous places.
    m_footprintsList.clear();
    for (const QJsonObject& item : QXJson::listItems(reply, u"location")) {
        // Entries that QXLocation rejects are skipped, so the list can be shorter than the count.
        if (QXLocationPtr place = QXLocation::objectWithDictionary(item))
            m_footprintsList.append(place);
    }
    // The count is capped at the int maximum, so a larger server value cannot overflow.
    m_footprintsCount = int(qMin<qint64>(QXJson::count(reply), std::numeric_limits<int>::max()));
    return true;
}
