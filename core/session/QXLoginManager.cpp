/*
 * Sends one session-opening request at a time and turns its answer into a delegate report. login()
 * stores the credentials, builds the body from them with sessionBody() and queues the request at
 * once. requestFinished() and requestFailed() act only for the request held in m_request, so an
 * abandoned one is ignored. A good reply fills the context and then goes to the account manager;
 * every refusal goes through fail(). m_attempt, raised by each cancel(), lets a queued report from
 * an earlier attempt drop itself.
 */
#include "core/session/QXLoginManager.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/model/QXEncoding.h"
#include "core/server/QXBaseRequestHandler.h"
#include "core/session/QXAccountManager.h"
#include "platform/kit/MainQueue.h"
#include "platform/net/NetError.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

namespace {

// Nil values are left out of the body.
void insertText(QJsonObject& body, const QString& key, const QString& value)
{
    // A null QString leaves the key out, while an empty but non-null one is still sent.
    if (!value.isNull())
        body.insert(key, value);
}

QString base64OrNull(const QString& text)
{
    // Keeps null as null, so insertText() later drops the key instead of sending an encoded value.
    return text.isNull() ? QString() : QXEncoding::stringByBase64String(text);
}

} // namespace

QXLoginManager::QXLoginManager(QObject* parent)
    : QObject(parent)
{ }

QXLoginManager::~QXLoginManager()
{
    // Abandons an attempt still in flight and clears m_request, so a late answer matches nothing
    // and is not handled.
    cancel();
}

void QXLoginManager::login(const QString& accessId, const QString& accessToken,
    const QString& accessTokenSecret, QXAccountType type)
{
    // Drops any earlier attempt first and bumps m_attempt, so its queued report or late reply goes
    // unreported.
    cancel();
    m_accessId = accessId;
    m_accessToken = accessToken;
    m_accessTokenSecret = accessTokenSecret;
    m_type = type;

    if (type < QXAccountTypeAnonymous || type > QXAccountTypeTencent) {
        // An unknown type fails later through the main queue, like a network failure; the posted
        // report keeps its attempt number and does nothing if login() or cancel() ran meanwhile.
        MainQueue::post(this, [this, attempt = m_attempt] {
            if (attempt == m_attempt)
                fail(QXError::withCode(NetErrorCode::kBadUrl));
        });
        return;
    }

    QXBaseRequestHandler::RequestSpec spec;
    spec.method = HttpMethod::Post;
    if (type == QXAccountTypeAnonymous) {
        spec.path = QStringLiteral("anonymities.cn.json");
        spec.body = QJsonObject { { QStringLiteral("anonymity"), sessionBody() } };
    } else {
        spec.path = QStringLiteral("sessions.cn.json");
        spec.query.add(QStringLiteral("fields"), QStringLiteral("session,client"));
        spec.body = QJsonObject { { QStringLiteral("session"), sessionBody() } };
    }
    Request* request = QXBaseRequestHandler::createRequest(spec, this);
    request->setDelegate(this);
    // The delegate hears loginAwaitsReply only while this request is still the current one.
    connect(request, &Request::bodySent, this, [this, request] {
        if (request == m_request && m_delegate.get())
            m_delegate.get()->loginAwaitsReply();
    });
    m_request = request;
    // The start waits on this request: set up now, ahead of the first frame.
    RequestQueue::shared().addNow(request);
}

QJsonObject QXLoginManager::sessionBody() const
{
    QJsonObject body;
    switch (m_type) {
    case QXAccountTypeOwn:
        insertText(body, QStringLiteral("account"), m_accessId);
        insertText(body, QStringLiteral("password"), base64OrNull(m_accessToken));
        body.insert(QStringLiteral("loginType"), 0);
        break;
    case QXAccountTypeSina:
    case QXAccountTypeTencent:
        insertText(body, QStringLiteral("oauthAccount"), m_accessId);
        insertText(body, QStringLiteral("oauthAccessToken"), m_accessToken);
        insertText(
            body, QStringLiteral("oauthAccessTokenSecret"), base64OrNull(m_accessTokenSecret));
        // Sina (2) gives loginType 1 and Tencent (3) gives loginType 2.
        body.insert(QStringLiteral("loginType"), m_type - 1);
        break;
    // A guest session body carries only the client info.
    default:
        break;
    }
    AppContext::context().insertClientInfo(body);
    return body;
}

void QXLoginManager::cancel()
{
    // Raised even with nothing in flight, so any report already posted for an earlier attempt sees
    // a different number.
    ++m_attempt;
    if (m_request)
        m_request->abandon();
    m_request = nullptr;
}

bool QXLoginManager::isLoggingIn() const
{
    // False once an answer is handled, since both handlers clear m_request first.
    return m_request && m_request->isInFlight();
}

void QXLoginManager::requestFinished(Request* request)
{
    if (request != m_request)
        return;
    // Cleared before reporting, so isLoggingIn() is false inside the callbacks and a login() from
    // them does not abandon this finished request.
    m_request = nullptr;

    const auto parsed = QXBaseRequestHandler::parseReply(request->responseData());
    // A reply that is not JSON or not an object becomes an empty object, so one check covers every
    // shape.
    const QJsonObject reply = parsed && parsed->isObject() ? parsed->toObject() : QJsonObject();
    // Checked before anything changes, so a refused reply leaves the context too.
    if (!QXAccountManager::isSessionReplyFor(reply, m_type)) {
        fail(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    AppContext& context = AppContext::context();
    context.updateWithDictionary(reply);
    // update() repeats the kind check, then fills and saves the account and starts the position
    // and chat work.
    if (!QXAccountManager::sharedAccountManager().update(
            reply, m_accessId, m_accessToken, m_accessTokenSecret, m_type)) {
        fail(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    if (auto* delegate = m_delegate.get())
        delegate->loginDidFinish(context);
}

void QXLoginManager::requestFailed(Request* request, const NetError& error)
{
    if (request != m_request)
        return;
    m_request = nullptr;
    // The request layer's error is wrapped in a QXError for the delegate.
    fail(QXError(error));
}

void QXLoginManager::fail(const QXError& error)
{
    // With no delegate the failure is dropped.
    if (auto* delegate = m_delegate.get())
        delegate->loginDidFailWithError(error);
}
