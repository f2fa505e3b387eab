/*
 * Builds requests from a RequestSpec, sends them through the shared queue with this handler as
 * parent and delegate, and routes each answer to handleResponse or handleError. Per-request facts
 * (type, object id, context, reply use) ride on the request as dynamic properties. Scope points
 * the handler at the request being answered, so currentContext() and the type fields describe it.
 * Any account booking runs before the subclass hears the answer. On destruction each child request
 * is first offered for hand-over, and those still children are abandoned.
 */
#include "core/server/QXBaseRequestHandler.h"

#include "core/model/QXJson.h"
#include "core/server/QXAnswerHandOver.h"
#include "platform/net/NetError.h"
#include "platform/net/RequestQueue.h"

#include <QJsonDocument>
#include <QPointer>

namespace {
const char* const kRequestTypeKey = "duv.requestType";
const char* const kObjectIdKey = "duv.objectId";
const char* const kContextKey = "duv.context";
const char* const kReplyUseKey = "duv.replyUse";

// Shared by every handler; while unset, baseUrl() is empty and URLs are built from the path alone.
std::function<QString()>& baseUrlProvider()
{
    static std::function<QString()> provider;
    return provider;
}
} // namespace

// Points the handler's current operation at one request for the length of a
// callback, and puts the previous one back unless the handler died meanwhile.
struct QXBaseRequestHandler::Scope
{
    Scope(QXBaseRequestHandler* handler, Request* request)
        : m_handler(handler)
        , m_previous(handler->m_current)
    {
        // Only m_current is put back on exit: after a callback, m_requestType and m_objectId still
        // name the answered request.
        handler->m_current = request;
        handler->m_requestType = request->property(kRequestTypeKey).toInt();
        handler->m_objectId = request->property(kObjectIdKey).toLongLong();
    }
    ~Scope()
    {
        // A callback that deletes the handler leaves the QPointer null, so nothing is written to
        // the dead object.
        if (m_handler)
            m_handler->m_current = m_previous;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    QPointer<QXBaseRequestHandler> m_handler;
    Request* m_previous;
};

QXBaseRequestHandler::QXBaseRequestHandler(QObject* parent)
    : QObject(parent)
{ }

QXBaseRequestHandler::~QXBaseRequestHandler()
{
    // What the server has taken, the account keeps: such answers outlive the asker.
    const auto requests = findChildren<Request*>(Qt::FindDirectChildrenOnly);
    // Offered before cancelAllRequests: a taken request is reparented to the keeper, so the fresh
    // findChildren there no longer sees it and it is not abandoned.
    for (Request* request : requests)
        QXAnswerHandOver::offer(*this, request);
    cancelAllRequests();
}

void QXBaseRequestHandler::setBaseUrlProvider(std::function<QString()> provider)
{
    baseUrlProvider() = std::move(provider);
}

QString QXBaseRequestHandler::baseUrl()
{
    const auto& provider = baseUrlProvider();
    return provider ? provider() : QString();
}

QUrl QXBaseRequestHandler::urlFor(const QString& path, const UrlQuery& query)
{
    QString text = baseUrl() + path;
    if (!query.isEmpty()) {
        // A base URL or path that already holds a query gets '&', so "p?x=1" plus a query q
        // becomes "p?x=1&q".
        text += text.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
        text += query.toString();
    }
    return QUrl(text);
}

Request* QXBaseRequestHandler::createRequest(const RequestSpec& spec, QObject* owner)
{
    auto* request = new Request(urlFor(spec.path, spec.query), owner);
    request->setMethod(spec.method);
    request->setContentType(spec.contentType);
    request->setCachePolicy(spec.cachePolicy);
    request->setTimeoutMs(spec.timeoutMs);
    request->setUserInfo(spec.context);
    // A body is written only for POST and PUT with a non-empty object; other methods drop
    // spec.body.
    const bool hasBody = spec.method == HttpMethod::Post || spec.method == HttpMethod::Put;
    if (hasBody && !spec.body.isEmpty())
        request->setBody(QJsonDocument(spec.body).toJson(QJsonDocument::Compact));
    request->setProperty(kRequestTypeKey, spec.requestType);
    request->setProperty(kObjectIdKey, spec.objectId);
    request->setProperty(kContextKey, spec.context);
    request->setProperty(kReplyUseKey, int(spec.reply));
    if (!spec.booking.isEmpty()) {
        // Bound on a copy at send time, so the spec's booking stays unbound and the answer books
        // only in the session that sent it.
        QXAccountBooking booking = spec.booking;
        booking.bindToSession();
        QXAccountBooking::attach(request, booking);
    }
    return request;
}

std::optional<QJsonValue> QXBaseRequestHandler::parseReply(const QByteArray& bytes, ReplyUse use)
{
    // Unread succeeds whatever the bytes, even empty or not JSON; ReadIfAny accepts an empty body;
    // otherwise only a JSON object or array counts, and anything else becomes a
    // bad-server-response error.
    if (use == ReplyUse::Unread)
        return QJsonValue(QJsonValue::Undefined);
    if (bytes.trimmed().isEmpty()) {
        if (use == ReplyUse::ReadIfAny)
            return QJsonValue(QJsonValue::Undefined);
        return std::nullopt;
    }
    const QJsonValue value = QXJson::parse(bytes);
    if (!value.isObject() && !value.isArray())
        return std::nullopt;
    return value;
}

Request* QXBaseRequestHandler::send(const RequestSpec& spec)
{
    Request* request = createRequest(spec, this);
    request->setDelegate(this);
    m_requestType = spec.requestType;
    m_objectId = spec.objectId;
    RequestQueue::shared().add(request);
    return request;
}

void QXBaseRequestHandler::cancelAllRequests()
{
    const auto requests = findChildren<Request*>(Qt::FindDirectChildrenOnly);
    for (Request* request : requests)
        request->abandon();
}

bool QXBaseRequestHandler::hasRequestsInFlight() const
{
    const auto requests = findChildren<Request*>(Qt::FindDirectChildrenOnly);
    for (const Request* request : requests) {
        if (request->isInFlight())
            return true;
    }
    return false;
}

QVariant QXBaseRequestHandler::currentContext() const
{
    return m_current ? m_current->property(kContextKey) : QVariant();
}

bool QXBaseRequestHandler::book(Request* request, const std::optional<QJsonValue>& response)
{
    const QXAccountBooking booking = QXAccountBooking::of(request);
    if (booking.isEmpty())
        return true;
    // The bookkeeping's broadcasts may reach observers that end this handler or send
    // another operation with it.
    QPointer<QXBaseRequestHandler> self(this);
    if (response)
        booking.bookFinished(*response);
    else
        booking.bookFailed();
    // False tells the caller the handler died during booking; the type fields are set again
    // because a send made from a broadcast may have overwritten them.
    if (!self)
        return false;
    m_requestType = request->property(kRequestTypeKey).toInt();
    m_objectId = request->property(kObjectIdKey).toLongLong();
    return true;
}

void QXBaseRequestHandler::requestFinished(Request* request)
{
    // The booking runs before handleResponse or handleError, so the account is updated whatever
    // the subclass then does with the answer.
    Scope scope(this, request);
    const auto use = ReplyUse(request->property(kReplyUseKey).toInt());
    const auto response = parseReply(request->responseData(), use);
    if (!book(request, response))
        return;
    if (response) {
        handleResponse(*response);
        return;
    }
    handleError(QXError::withCode(NetErrorCode::kBadServerResponse));
}

void QXBaseRequestHandler::requestFailed(Request* request, const NetError& error)
{
    Scope scope(this, request);
    if (!book(request, std::nullopt))
        return;
    handleError(QXError(error));
}
