/*
 * Sends operations on one medium and, on success, updates the owner's feeling or photo count
 * before telling the delegate. sendOperation() builds every request, stores the sending account's
 * id as context, and marks every operation except the short-link fetch as unread. handleResponse()
 * then switches on the reported requestType() and compares that context with the current account.
 * It either updates a count, stores the link, or turns an empty link into a failure. Both outcomes
 * reach the weakly held delegate through notifyFinished()/notifyFailed().
 */
#include "core/server/QXMediaRequestHandler.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"
#include "core/model/QXThirdPart.h"
#include "platform/net/NetError.h"
#include "platform/net/RequestQueue.h"

#include <algorithm>

namespace {

// Wraps text as {entity:{key:text}}, e.g. ("review", "description", t) gives
// {"review":{"description":t}}.
QJsonObject textBody(const char* entity, const char* key, const QString& text)
{
    return { { QLatin1String(entity), QJsonObject { { QLatin1String(key), text } } } };
}

} // namespace

QXMediaRequestHandler::QXMediaRequestHandler(QXMediaRequestDelegate* delegate, QObject* parent)
    : QXBaseRequestHandler(parent)
{
    m_delegate.reset(delegate);
}

QXMediaRequestHandler::~QXMediaRequestHandler() = default;

void QXMediaRequestHandler::sendOperation(
    int type, qint64 objectId, HttpMethod method, const QString& path, const QJsonObject& body)
{
    const AppAccount& account = AppAccount::account();
    RequestSpec spec;
    spec.path = path;
    // Only the three removals (types 1 to 3) name the medium in an "ids" query, because they share
    // the path media.cn.json; e.g. removePhoto(42) sends DELETE media.cn.json?ids=42&session=…
    if (type <= QXMediaRequestTypeRemoveWall)
        spec.query.add(QStringLiteral("ids"), objectId);
    spec.query.add(QStringLiteral("session"), account.backendToken());
    spec.method = method;
    spec.body = body;
    spec.requestType = type;
    spec.objectId = objectId;
    // The account the counts belong to.
    spec.context = account.id();
    if (type == QXMediaRequestTypeShortUrl) {
        // A link once given stays valid, so an earlier answer may serve.
        spec.cachePolicy = CachePolicy::kMemoryCacheMayAnswer | CachePolicy::kDiskCacheMayAnswer
            | CachePolicy::kNetwork;
    } else {
        // Only the link is read; every other operation is told by its status.
        spec.reply = ReplyUse::Unread;
    }
    send(spec);
}

void QXMediaRequestHandler::removeFeeling(qint64 mediaId)
{
    sendOperation(QXMediaRequestTypeRemoveFeeling, mediaId, HttpMethod::Delete,
        QStringLiteral("media.cn.json"));
}

void QXMediaRequestHandler::removePhoto(qint64 mediaId)
{
    sendOperation(QXMediaRequestTypeRemovePhoto, mediaId, HttpMethod::Delete,
        QStringLiteral("media.cn.json"));
}

void QXMediaRequestHandler::removeWall(qint64 mediaId)
{
    sendOperation(
        QXMediaRequestTypeRemoveWall, mediaId, HttpMethod::Delete, QStringLiteral("media.cn.json"));
}

void QXMediaRequestHandler::shareMedia(qint64 mediaId, int type)
{
    const QJsonObject connect {
        { QStringLiteral("sinaStatus"), type == QXThirdPartSina ? 1 : 0 },
        { QStringLiteral("tencentStatus"), type == QXThirdPartTencent ? 1 : 0 },
    };
    // Only the chosen service gets 1; any other type sends 0 to both.
    sendOperation(QXMediaRequestTypeShare, mediaId, HttpMethod::Post,
        QStringLiteral("media/%1/share.cn.json").arg(mediaId),
        { { QStringLiteral("connect"), connect } });
}

void QXMediaRequestHandler::comment(qint64 mediaId, const QString& content)
{
    sendOperation(QXMediaRequestTypeComment, mediaId, HttpMethod::Post,
        QStringLiteral("media/%1/comments.cn.json").arg(mediaId),
        textBody("comment", "body", content));
}

void QXMediaRequestHandler::report(qint64 mediaId, const QString& content)
{
    sendOperation(QXMediaRequestTypeReport, mediaId, HttpMethod::Post,
        QStringLiteral("media/%1/reviews.cn.json").arg(mediaId),
        textBody("review", "description", content));
}

void QXMediaRequestHandler::postWallPost(qint64 userId, const QString& content)
{
    sendOperation(QXMediaRequestTypeWallPost, userId, HttpMethod::Post,
        QStringLiteral("users/%1/doodles.cn.json").arg(userId),
        textBody("medium", "description", content));
}

void QXMediaRequestHandler::getMediaShortUrl(qint64 mediaId)
{
    // The trailing "?" gives the server's accustomed "url.cn.json?&session=".
    sendOperation(QXMediaRequestTypeShortUrl, mediaId, HttpMethod::Get,
        QStringLiteral("media/%1/url.cn.json?").arg(mediaId));
}

void QXMediaRequestHandler::handleResponse(const QJsonValue& response)
{
    AppAccount& account = AppAccount::account();
    // The count belongs to the account that sent the request; after the account changes, the reply
    // is still reported but changes nothing.
    const bool sameAccount = account.id() == currentContext().toLongLong();
    switch (requestType()) {
    case QXMediaRequestTypeRemoveFeeling:
        if (sameAccount)
            account.setCreateEmotionsSize(std::max(0, account.createEmotionsSize() - 1));
        break;
    case QXMediaRequestTypeRemovePhoto:
        if (sameAccount)
            account.setCreatePhotosSize(std::max(0, account.createPhotosSize() - 1));
        break;
    case QXMediaRequestTypeShortUrl: {
        const QString link = QXJson::string(response.toObject(), u"shortUrl");
        if (link.isEmpty()) {
            // A share text without its link is no success; and not for a week either.
            if (Request* request = currentRequest())
                RequestQueue::shared().replyCache().remove(request->url());
            notifyFailed(QXError::withCode(NetErrorCode::kBadServerResponse));
            // Returning here skips notifyFinished(), so the delegate hears only the failure, and
            // shoreUrl() keeps any earlier link.
            return;
        }
        m_shoreUrl = link;
        break;
    }
    default:
        break;
    }
    // Reached by every success except an empty short link.
    notifyFinished();
}

void QXMediaRequestHandler::handleError(const QXError& error)
{
    // Server and transport failures go straight to the delegate; nothing was changed locally, so
    // nothing needs undoing.
    notifyFailed(error);
}

void QXMediaRequestHandler::notifyFinished()
{
    if (QXMediaRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFinishMediaRequest(this, objectId());
}

void QXMediaRequestHandler::notifyFailed(const QXError& error)
{
    if (QXMediaRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFailMediaRequest(this, error);
}
