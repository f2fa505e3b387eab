/*
 * Loads the square's tile list from the server and keeps it. requestForLoad builds an uncached
 * request, and didReceiveResponse passes the reply through tilesOfReply. It then replaces or
 * extends the kept list as the page cursor decides.
 */
#include "content/square/QXSquareModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"
#include "platform/net/CachePolicy.h"

QXSquareModel::QXSquareModel(QObject* parent)
    : QXUrlRequestModel(parent)
{ }

QXSquareModel::~QXSquareModel() = default;

QList<QXSquarePtr> QXSquareModel::tilesOfReply(const QJsonObject& reply)
{
    QList<QXSquarePtr> tiles;
    for (const QJsonObject& entry : QXJson::listItems(reply, u"squareItem")) {
        // An entry above kMaxKnownType is skipped without ending the loop, so a type 4 entry
        // between two known ones still leaves both of them.
        if (QXJson::integer(entry, u"type") > kMaxKnownType)
            continue;
        tiles.append(QXSquare::fromEntry(entry));
    }
    return tiles;
}

// Both arguments are ignored, so every load sends the same no-cache request.
std::optional<QXBaseRequestHandler::RequestSpec> QXSquareModel::requestForLoad(int, bool)
{
    QXBaseRequestHandler::RequestSpec spec;
    // The trailing "?" gives the server's accustomed "square.cn.json?&session=".
    spec.path = QStringLiteral("systems/square.cn.json?");
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool QXSquareModel::didReceiveResponse(const QJsonValue& response, bool more)
{
    // A reply that is not a JSON object reports failure and leaves the kept tiles untouched.
    if (!response.isObject())
        return false;
    const QList<QXSquarePtr> tiles = tilesOfReply(response.toObject());
    if (m_cursor.arrived(more))
        m_squareItemArray = tiles;
    else
        m_squareItemArray.append(tiles);
    return true;
}
