/*
 * Loads the users the server recommends in one uncached request carrying the session token and the
 * wanted fields, and keeps them as the list the data source reads. A failed or user-less reply
 * leaves the previous list in place.
 */
#include "people/addfriends/RecommendFriendsModel.h"

#include "core/app/AppAccount.h"

#include <QJsonObject>

RecommendFriendsModel::RecommendFriendsModel(QObject* parent)
    : QXUrlRequestModel(parent)
{ }

RecommendFriendsModel::~RecommendFriendsModel() = default;

std::optional<QXBaseRequestHandler::RequestSpec> RecommendFriendsModel::requestForLoad(int, bool)
{
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("systems/recommendUsers.cn.json");
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken())
        .add(QStringLiteral("fields"),
            QStringLiteral("id,url,tags,status,nickname,birthday,constellation,location,gender,"
                           "isPrimaryAuthenticate,isAdvanceAuthenticate"));
    // No cache, so every load asks the server again.
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool RecommendFriendsModel::didReceiveResponse(const QJsonValue& response, bool)
{
    // A reply that is not an object fails the load and leaves the list untouched.
    if (!response.isObject())
        return false;
    const QJsonObject reply = response.toObject();
    // An object without "user" still counts as a successful load but keeps the old list.
    if (reply.contains(u"user")) {
        m_friendsList = QXUser::listFromReply(reply);
        // A user without an id is a row nothing could open.
        m_friendsList.removeIf([](const QXUserPtr& user) { return user->id() <= 0; });
    }
    return true;
}
