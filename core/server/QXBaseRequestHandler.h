#pragma once

#include "core/server/QXAccountBooking.h"
#include "core/server/QXError.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/Request.h"
#include "platform/net/RequestDelegate.h"
#include "platform/net/UrlQuery.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

// Base of the server operation handlers. A subclass builds a RequestSpec per
// operation and send()s it; the reply comes back as handleResponse() with the
// parsed JSON or handleError() with a QXError, on the main thread.
//
// An operation whose answer changes the member's own account carries that change as a
// QXAccountBooking: it is booked first, then the handler hears. When the handler goes
// while such a request travels, the request is handed over and travels on
// (QXAnswerHandOver), and its answer is booked with nobody told.
//
// Each request carries its own operation type, object id and context, and
// requestType()/objectId() are set to the reply's own values before every
// handle call, so a second operation never relabels the first one's reply.
// What a 2xx reply must be depends on the operation's ReplyUse: one that reads its
// reply fails with code NetErrorCode::kBadServerResponse on a body that is not a JSON
// object or array; one that does not read it succeeds whatever the body. The
// handler owns its requests: destroying it aborts the others without any callback.
class QXBaseRequestHandler : public QObject, public RequestDelegate
{
    Q_OBJECT
public:
    static inline const QByteArray kJsonContentType = "application/json; charset=UTF-8";

    // What an operation makes of the body of a 2xx reply.
    enum class ReplyUse {
        // Reads it: anything but a JSON object or array is a failure.
        Read,
        // Reads it when there is one: an empty body reaches handleResponse() as an
        // undefined value.
        ReadIfAny,
        // Never reads it: the status alone says it worked, and handleResponse() gets an
        // undefined value whatever came (an "OK", a page, nothing).
        Unread,
    };

    // One operation in the usual form.
    struct RequestSpec
    {
        // Below the base URL, e.g. "users/5.cn.json". A path that begins with
        // "/" is appended as it is (".../api//connect/binding.cn.json").
        QString path;
        // Every value is percent-encoded, the session token included.
        UrlQuery query;
        HttpMethod method = HttpMethod::Get;
        // Sent as compact UTF-8 JSON with POST and PUT when not empty.
        QJsonObject body;
        QByteArray contentType = kJsonContentType;
        int cachePolicy = CachePolicy::kNoCache;
        int timeoutMs = Request::kDefaultTimeoutMs;
        int requestType = 0;
        qint64 objectId = 0;
        QVariant context;
        ReplyUse reply = ReplyUse::Read;
        // What the answer changes in the member's own account: booked before
        // handleResponse()/handleError(), and also after the handler has gone.
        QXAccountBooking booking;
    };

    explicit QXBaseRequestHandler(QObject* parent = nullptr);
    ~QXBaseRequestHandler() override;

    // Where the API base URL (ending in "/api/") comes from; the app points it
    // at its context, tests at the fake server.
    static void setBaseUrlProvider(std::function<QString()> provider);
    [[nodiscard]] static QString baseUrl();
    // base URL + path + "?" + query.
    [[nodiscard]] static QUrl urlFor(const QString& path, const UrlQuery& query = {});
    // A request in the usual form, not yet sent, owned by `owner`; for senders
    // that read their replies themselves (login manager, list models).
    [[nodiscard]] static Request* createRequest(const RequestSpec& spec, QObject* owner);
    // What a 2xx body gives an operation that uses it so: the JSON object or array,
    // or an undefined value where nothing is read; nullopt when the body is not usable.
    [[nodiscard]] static std::optional<QJsonValue> parseReply(
        const QByteArray& bytes, ReplyUse use = ReplyUse::Read);

    // Sends through the shared request queue. The returned request is owned by
    // the handler and gone after its callback.
    Request* send(const RequestSpec& spec);
    // Aborts every request in flight without any callback.
    void cancelAllRequests();
    [[nodiscard]] bool hasRequestsInFlight() const;

    // The operation being reported, or between replies the latest one sent.
    [[nodiscard]] int requestType() const { return m_requestType; }
    void setRequestType(int type) { m_requestType = type; }
    [[nodiscard]] qint64 objectId() const { return m_objectId; }
    void setObjectId(qint64 id) { m_objectId = id; }

protected:
    virtual void handleResponse(const QJsonValue& response) { }
    virtual void handleError(const QXError& error) { }

    // Valid during handleResponse()/handleError(): the request being reported.
    [[nodiscard]] Request* currentRequest() const { return m_current; }
    [[nodiscard]] QVariant currentContext() const;

    void requestFinished(Request* request) override;
    void requestFailed(Request* request, const NetError& error) override;

private:
    struct Scope;

    // Books the answer's account change (nullopt: it failed); false when the handler
    // went meanwhile.
    bool book(Request* request, const std::optional<QJsonValue>& response);

    int m_requestType = 0;
    qint64 m_objectId = 0;
    Request* m_current = nullptr;
};
