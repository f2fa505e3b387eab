/*
 * Checks whether a typed API base answers, as a chain of two requests on the shared request queue.
 * The first is a guest-session POST, and the token from its reply feeds the second, a GET. Only
 * one request is tracked in m_request at a time, and the answer waits in m_answer. Whichever
 * request fails, is cancelled, or gets a reply of the wrong shape, the chain ends in finish(),
 * which hands the answer out at most once.
 */
#include "account/about/ServerProbe.h"

#include "platform/net/CachePolicy.h"
#include "platform/net/NetError.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QByteArray kJsonContentType = "application/json; charset=UTF-8";

// Both requests get the same 10000 ms as their timeout and as their deadline, and their replies
// are never cached.
Request* newRequest(const QUrl& url, QObject* owner)
{
    auto* request = new Request(url, owner);
    request->setContentType(kJsonContentType);
    request->setCachePolicy(CachePolicy::kNoCache);
    request->setTimeoutMs(ServerProbe::kTimeoutMs);
    request->setDeadlineMs(ServerProbe::kTimeoutMs);
    return request;
}

} // namespace

ServerProbe::ServerProbe(QObject* parent)
    : QObject(parent)
{ }

ServerProbe::~ServerProbe()
{
    cancel();
}

void ServerProbe::cancel()
{
    // The answer is dropped before the request is released. Any signal that still arrives then
    // reaches finish() with an empty answer, so it calls nothing.
    m_answer = {};
    if (m_request)
        m_request->abandon();
    m_request.clear();
}

void ServerProbe::probe(const QString& base, Answer answer)
{
    // A probe already running loses its answer here, so only the newest caller is ever told.
    cancel();
    m_answer = std::move(answer);
    auto* guest = newRequest(QUrl(base + kGuestPath, QUrl::StrictMode), this);
    guest->setMethod(HttpMethod::Post);
    guest->setBody(R"({"anonymity":{"clientType":4}})");
    send(guest, [this, base](const QByteArray& reply) {
        const QString token = QJsonDocument::fromJson(reply)
                                  .object()
                                  .value(QStringLiteral("anonymitySessionToken"))
                                  .toString();
        // A reply that is not JSON, that lacks the key, or whose value is not a string gives an
        // empty token, and that counts as no.
        if (token.isEmpty()) {
            finish(false);
            return;
        }
        const QUrl url(base + kProbePath + QStringLiteral("?anonymitySession=")
                + QString::fromLatin1(QUrl::toPercentEncoding(token)),
            QUrl::StrictMode);
        // The second reply only has to parse as a JSON object. Its contents are not checked.
        send(newRequest(url, this), [this](const QByteArray& square) {
            finish(QJsonDocument::fromJson(square).isObject());
        });
    });
}

void ServerProbe::send(Request* request, std::function<void(const QByteArray& reply)> next)
{
    connect(request, &Request::finished, this,
        [this, request, next] { next(request->responseData()); });
    connect(request, &Request::failed, this, [this](const NetError&) { finish(false); });
    connect(request, &Request::cancelled, this, [this] { finish(false); });
    // m_request always points at the latest request of the chain, which isProbing() reports.
    m_request = request;
    RequestQueue::shared().add(request);
}

void ServerProbe::finish(bool answered)
{
    // This is cleared before the answer runs, so isProbing() is already false inside it. Because
    // of std::exchange, a probe() started from the answer keeps its own new answer.
    m_request.clear();
    Answer answer = std::exchange(m_answer, {});
    if (answer)
        answer(answered);
}
