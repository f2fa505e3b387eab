/*
 * Builds the banner's request from the signed-in account's backend token and sends it through the
 * base handler. It chooses between the network and the reply cache, then hands the reply or the
 * error to the two callbacks given at construction. spec() is the one source of path and query, so
 * send, requestUrl and removeCachedReply all arrive at the same URL.
 */
#include "content/banner/AdBannerRequestHandler.h"

#include "content/banner/AdLink.h"
#include "core/app/AppAccount.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/RequestQueue.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcBanner, "duv.content.banner")

} // namespace

AdBannerRequestHandler::AdBannerRequestHandler(Finished finished, Failed failed, QObject* parent)
    : QXBaseRequestHandler(parent)
    , m_finished(std::move(finished))
    , m_failed(std::move(failed))
{ }

AdBannerRequestHandler::~AdBannerRequestHandler() = default;

QXBaseRequestHandler::RequestSpec AdBannerRequestHandler::spec()
{
    RequestSpec spec;
    // The trailing "?" gives the server's accustomed "adBanners.cn.json?&session=".
    spec.path = QStringLiteral("systems/adBanners.cn.json?");
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    return spec;
}

QUrl AdBannerRequestHandler::requestUrl()
{
    const RequestSpec request = spec();
    return urlFor(request.path, request.query);
}

void AdBannerRequestHandler::send(bool reload)
{
    RequestSpec request = spec();
    // A reload bypasses both caches; otherwise a stored reply can answer without a round trip.
    request.cachePolicy = reload
        ? CachePolicy::kNetwork
        : CachePolicy::kMemoryCacheMayAnswer | CachePolicy::kDiskCacheMayAnswer;
    qCDebug(lcBanner).noquote() << "url =" << AdLink::forLog(requestUrl());
    // Earlier requests of this handler are cancelled before this one goes out.
    cancelAllRequests();
    QXBaseRequestHandler::send(request);
}

void AdBannerRequestHandler::removeCachedReply()
{
    RequestQueue::shared().replyCache().remove(requestUrl());
}

void AdBannerRequestHandler::handleResponse(const QJsonValue& response)
{
    if (m_finished)
        m_finished(response);
}

void AdBannerRequestHandler::handleError(const QXError& error)
{
    if (m_failed)
        m_failed(error);
}
