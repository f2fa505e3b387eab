/*
 * Pages through one user's comments on a single kind of media. The base class asks `pageRequest`
 * for each page, reads each entry with `read`, and identifies it with `idOf`. The request builder
 * is static, so other code can make the same query.
 */
#include "content/album/CommentMediaListModel.h"

#include "core/app/AppAccount.h"
#include "platform/net/CachePolicy.h"

CommentMediaListModel::CommentMediaListModel(qint64 userId, QString mediaWord, QObject* parent)
    : UserPagedListModel(userId, QStringLiteral("commentMedium"), parent)
    , m_mediaWord(std::move(mediaWord))
{ }

CommentMediaListModel::~CommentMediaListModel() = default;

QXBaseRequestHandler::RequestSpec CommentMediaListModel::commentsPageRequest(
    qint64 userId, const QString& mediaWord, unsigned pageNumber)
{
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("users/%1/comments.cn.json").arg(userId);
    // For example, mediaWord "photo", page 2 and user 5 give "users/5/comments.cn.json" with
    // pageFilter "type==photo" and pageNumber 2.
    spec.query.add(QStringLiteral("pageFilter"), QStringLiteral("type==") + mediaWord)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kPageSize)
        .add(QStringLiteral("session"), AppAccount::account().backendToken());
    // This page is always requested with the kNetwork cache policy.
    spec.cachePolicy = CachePolicy::kNetwork;
    return spec;
}

QXBaseRequestHandler::RequestSpec CommentMediaListModel::pageRequest(unsigned pageNumber) const
{
    return commentsPageRequest(userId(), m_mediaWord, pageNumber);
}

QXCommentMediaPtr CommentMediaListModel::read(const QJsonObject& entry) const
{
    return QXCommentMedia::objectWithDictionary(entry);
}

qint64 CommentMediaListModel::idOf(const QXCommentMediaPtr& entry) const
{
    // Entries are identified by their comment, not their medium. A missing entry or comment gives
    // 0.
    return entry && entry->commentItem() ? entry->commentItem()->id() : 0;
}
