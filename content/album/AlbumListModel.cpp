/*
 * Pages through one user's photos. The base class asks `pageRequest` for each page number, reads
 * each JSON entry into a medium with `read` and identifies entries by `idOf`. The request is also
 * exposed statically, so other code can build the same page query without a model instance.
 */
#include "content/album/AlbumListModel.h"

#include "core/app/AppAccount.h"
#include "platform/net/CachePolicy.h"

AlbumListModel::AlbumListModel(qint64 userId, int type, QObject* parent)
    : UserPagedListModel(userId, QStringLiteral("medium"), parent)
    , m_type(type)
{ }

AlbumListModel::~AlbumListModel() = default;

const QStringList& AlbumListModel::typeStrings()
{
    static const QStringList strings { QStringLiteral("create"), QStringLiteral("favorite") };
    return strings;
}

QXBaseRequestHandler::RequestSpec AlbumListModel::photosPageRequest(
    qint64 userId, int type, unsigned pageNumber)
{
    // A type outside the list (for example 2 or -1) falls back to the first value. Type 1 gives
    // the filter "type==favorite".
    const QString filter = typeStrings().value(type, typeStrings().first());
    QXBaseRequestHandler::RequestSpec spec;
    // For example, user 42 yields "users/42/photos.cn.json".
    spec.path = QStringLiteral("users/%1/photos.cn.json").arg(userId);
    // The photo list names its token "session" for guests as well.
    spec.query.add(QStringLiteral("pageFilter"), QStringLiteral("type==") + filter)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(QStringLiteral("session"), AppAccount::account().backendToken());
    // This page is always requested with the kNetwork cache policy.
    spec.cachePolicy = CachePolicy::kNetwork;
    return spec;
}

QXBaseRequestHandler::RequestSpec AlbumListModel::pageRequest(unsigned pageNumber) const
{
    return photosPageRequest(userId(), m_type, pageNumber);
}

QXMediaPtr AlbumListModel::read(const QJsonObject& entry) const
{
    return QXMedia::objectWithDictionary(entry);
}

qint64 AlbumListModel::idOf(const QXMediaPtr& entry) const
{
    // A null entry gets id 0.
    return entry ? entry->id() : 0;
}
