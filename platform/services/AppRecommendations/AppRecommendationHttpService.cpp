/*
 * Talks to the recommendation service over HTTP. fetch builds a GET for applications.json, queues
 * it on the shared RequestQueue and turns its finished, failed or cancelled signal into the
 * Completion. choose posts a click without waiting for the reply, then opens the record's web
 * page. Both ask the provider for the base on every call, so a changed base applies to the next
 * request.
 */
#include "platform/services/AppRecommendations/AppRecommendationHttpService.h"

#include "platform/device/SystemUrls.h"
#include "platform/net/NetError.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"
#include "platform/net/UrlQuery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

AppRecommendationHttpService::AppRecommendationHttpService(BaseUrlProvider baseUrl)
    : m_baseUrl(std::move(baseUrl))
{ }

AppRecommendationHttpService::~AppRecommendationHttpService() = default;

QUrl AppRecommendationHttpService::urlFor(const QString& name) const
{
    const QUrl base = m_baseUrl ? m_baseUrl() : QUrl();
    return base.isValid() && !base.isRelative() ? base.resolved(QUrl(name)) : QUrl();
}

AppRecommendationService::Result AppRecommendationHttpService::parseReply(const QByteArray& body)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that fails to parse leaves an empty document, so this lookup is undefined and the
    // combined check below rejects it.
    const QJsonValue records = document.object().value(u"records");
    if (error.error != QJsonParseError::NoError || !document.isObject() || !records.isArray())
        return Failure { 0, QStringLiteral("bad reply") };
    Records found;
    for (const QJsonValue& value : records.toArray()) {
        const QJsonObject record = value.toObject();
        // toObject gives an empty object for a non-object value. The isObject test and the string
        // "title" together decide which records are kept.
        if (value.isObject() && record.value(u"title").isString())
            found.append(record);
    }
    return found;
}

void AppRecommendationHttpService::fetch(
    const QString& appKey, const QString& slotId, QObject* owner, Completion completion)
{
    QUrl url = urlFor(QStringLiteral("applications.json"));
    QPointer<QObject> guard(owner);
    // The failure is queued on `owner` so the completion runs after fetch returns. The guard skips
    // it if the owner has gone by then.
    if (!url.isValid()) {
        // Still after fetch() has returned, as promised.
        QMetaObject::invokeMethod(
            owner,
            [guard, completion] {
                if (guard && completion)
                    completion(Failure { 0, QStringLiteral("no service address") });
            },
            Qt::QueuedConnection);
        return;
    }
    UrlQuery query;
    query.add(QStringLiteral("appKey"), appKey);
    if (!slotId.isEmpty())
        query.add(QStringLiteral("slot"), slotId);
    // The text is already fully percent-encoded by UrlQuery, so strict mode takes it as it stands.
    url.setQuery(query.toString(), QUrl::StrictMode);
    // Both the request and its connections hang on `owner`. Once the owner is destroyed, none of
    // these lambdas can run.
    auto* request = new Request(url, owner);
    request->setTimeoutMs(kTimeoutMs);
    request->setCachePolicy(CachePolicy::kNoCache);
    // A status outside 200-299 arrives as a failure.
    QObject::connect(request, &Request::finished, owner,
        [request, completion] { completion(parseReply(request->responseData())); });
    QObject::connect(request, &Request::failed, owner, [completion](const NetError& error) {
        completion(Failure { error.code, error.text });
    });
    QObject::connect(request, &Request::cancelled, owner, [completion] {
        completion(Failure { 0, QStringLiteral("cancelled") });
    });
    RequestQueue::shared().add(request);
}

void AppRecommendationHttpService::choose(
    const QString& appKey, const QJsonObject& record, int index)
{
    const QUrl clicks = urlFor(QStringLiteral("clicks.json"));
    if (clicks.isValid()) {
        // The click request is parented to the shared queue rather than any screen. No signal of
        // it is connected, so nothing hears its outcome.
        auto* request = new Request(clicks, &RequestQueue::shared());
        request->setMethod(HttpMethod::Post);
        request->setContentType(QByteArrayLiteral("application/json; charset=UTF-8"));
        request->setTimeoutMs(kTimeoutMs);
        const QJsonObject body { { QStringLiteral("appKey"), appKey },
            { QStringLiteral("id"), record.value(u"id") }, { QStringLiteral("index"), index } };
        request->setBody(QJsonDocument(body).toJson(QJsonDocument::Compact));
        RequestQueue::shared().add(request);
    }
    // Only a web address leaves the app: a record cannot make it open anything else.
    const QUrl page(record.value(u"url").toString(), QUrl::StrictMode);
    if (page.isValid() && (page.scheme() == u"http" || page.scheme() == u"https"))
        SystemUrls::shared().openUrl(page);
}
