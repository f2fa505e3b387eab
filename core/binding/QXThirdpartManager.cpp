/*
 * Carries a micro-blog binding from the platform's authorization to the server and into the
 * account. bind() starts MicroBlogAuth with callbacks guarded by the host widget, and a successful
 * authorization becomes a POST of the tokens. unbind() logs the platform out first and then sends
 * a DELETE. Each request is tagged with its requestType and objectId. handleResponse() and
 * handleError() read those tags to tell the two requests apart and to know the type involved.
 * Results go to the weak delegates, and an unbind failure also raises an alert through the
 * replaceable presenter.
 */
#include "core/binding/QXThirdpartManager.h"

#include "core/app/AppAccount.h"
#include "core/app/AppDelegate.h"
#include "core/model/QXEncoding.h"
#include "core/model/QXJson.h"
#include "platform/kit/AlertView.h"
#include "platform/services/MicroBlogAuth.h"
#include "platform/store/UserDefaults.h"

#include <QJsonDocument>
#include <QWidget>

namespace {

const QString kOkTitle = QStringLiteral("确定");

// One presenter for the whole process; it stays empty until setAlertPresenter() is called.
QXThirdpartManager::AlertPresenter& alertPresenter()
{
    static QXThirdpartManager::AlertPresenter presenter;
    return presenter;
}

// A set presenter receives the message. Otherwise an AlertView with no title and a single button
// is shown.
void showAlert(const QString& message)
{
    if (const auto& presenter = alertPresenter()) {
        presenter(message);
        return;
    }
    auto* alert = new AlertView(QString(), message, kOkTitle);
    alert->show();
}

} // namespace

void QXThirdpartManager::setAlertPresenter(AlertPresenter presenter)
{
    alertPresenter() = std::move(presenter);
}

QXThirdpartManager::QXThirdpartManager(QObject* parent)
    : QXBaseRequestHandler(parent)
{ }

// Cancels only when a shared authorizer exists and it is still working for this manager.
QXThirdpartManager::~QXThirdpartManager()
{
    // An authorization started by this manager must not answer into a dead one.
    MicroBlogAuth* auth = MicroBlogAuth::sharedIfCreated();
    if (auth && auth->isAuthorizingFor(this))
        auth->cancel();
}

// For example QXThirdPartSina maps to MicroBlogAuth::Sina. -1 marks a type with no platform, which
// makes bind() return and unbind() skip its log-out.
int QXThirdpartManager::platformForType(QXThirdPartType type)
{
    switch (type) {
    case QXThirdPartSina:
        return MicroBlogAuth::Sina;
    case QXThirdPartTencent:
        return MicroBlogAuth::Tencent;
    case QXThirdPartRenren:
        return MicroBlogAuth::Renren;
    default:
        return -1;
    }
}

// The inverse of platformForType(). The authorization callbacks drop an answer that maps to -1.
int QXThirdpartManager::typeForPlatform(int platform)
{
    switch (platform) {
    case MicroBlogAuth::Renren:
        return QXThirdPartRenren;
    case MicroBlogAuth::Sina:
        return QXThirdPartSina;
    case MicroBlogAuth::Tencent:
        return QXThirdPartTencent;
    default:
        return -1;
    }
}

// Falls back to the built-in default key when the setting is empty or absent.
QString QXThirdpartManager::appKey()
{
    const QString key = UserDefaults::standard().stringValue(AppDelegate::kAnalyticsAppKeyKey);
    return key.isEmpty() ? QString(AppDelegate::kDefaultAnalyticsAppKey) : key;
}

UrlQuery QXThirdpartManager::sessionQuery(bool allowGuest)
{
    const AppAccount& account = AppAccount::account();
    UrlQuery query;
    // Binding changes are a member's own: never sent with a guest's key.
    query.add(
        allowGuest ? account.sessionKey() : QStringLiteral("session"), account.backendToken());
    return query;
}

// --- binding ---------------------------------------------------------------

void QXThirdpartManager::bind(QXThirdPartType type, QWidget* controller)
{
    const int platform = platformForType(type);
    if (platform < 0)
        return;
    MicroBlogAuth& auth = MicroBlogAuth::shared();
    // The API base becomes the default origin only when it parses with a host; otherwise the
    // authorizer keeps whatever origin it had.
    const QUrl api(baseUrl());
    if (api.isValid() && !api.host().isEmpty())
        auth.setDefaultOrigin(api);

    // hasHost separates "no widget given" from "widget destroyed". With a null controller the
    // callbacks always run; with a controller they are dropped once it is gone.
    const QPointer<QWidget> host(controller);
    const bool hasHost = controller != nullptr;
    auth.authorize(
        platform, appKey(), this,
        [this, host, hasHost](const MicroBlogAuth::Credential& credential) {
            if (hasHost && !host)
                return;
            authorizationDidSucceed(credential.platform, credential.accountId,
                credential.accessToken, credential.accessSecret);
        },
        [this, host, hasHost](int answeredPlatform, const NetError& error) {
            if (hasHost && !host)
                return;
            authorizationDidFail(answeredPlatform, error);
        });
}

void QXThirdpartManager::authorizationDidSucceed(
    int platform, const QString& accountId, const QString& token, const QString& secret)
{
    // An answer for a platform with no type is dropped, and no delegate is told.
    const int type = typeForPlatform(platform);
    if (type < 0)
        return;
    // Example body:
    // {"binding":{"connectType":1,"account":…,"accessToken":…,"accessTokenSecret":<Base64 of the
    // secret>}}.
    const QJsonObject binding {
        { QStringLiteral("connectType"), type },
        { QStringLiteral("account"), accountId },
        { QStringLiteral("accessToken"), token },
        { QStringLiteral("accessTokenSecret"), QXEncoding::stringByBase64String(secret) },
    };
    RequestSpec spec;
    spec.path = kBindingPath;
    spec.query = sessionQuery(true);
    spec.method = HttpMethod::Post;
    spec.body = QJsonObject { { QStringLiteral("binding"), binding } };
    // The request layer never answers a POST from its cache, whatever the policy.
    spec.cachePolicy = CachePolicy::kMemoryCacheMayAnswer;
    spec.requestType = Bind;
    // The type is carried in objectId so that the reply handlers know which platform this request
    // concerned.
    spec.objectId = type;
    spec.reply = ReplyUse::ReadIfAny;
    send(spec);
}

void QXThirdpartManager::authorizationDidFail(int platform, const NetError& error)
{
    const int platformType = typeForPlatform(platform);
    if (platformType < 0)
        return;
    const auto type = QXThirdPartType(platformType);
    if (QXThirdpartBindDelegate* delegate = m_bindDelegate.get())
        delegate->bindDidFailWithError(QXError(error), type);
}

// --- unbinding -------------------------------------------------------------

void QXThirdpartManager::unbind(QXThirdPartType type)
{
    // The device lets go of the platform now, whatever the server answers later.
    if (const int platform = platformForType(type); platform >= 0)
        MicroBlogAuth::shared().logOut(platform);
    // Remembers the last type asked for, readable through unbindType().
    m_unbindType = type;
    RequestSpec spec;
    spec.path = kBindingPath;
    // connectType goes first in the query; the session items are appended after it, using the
    // member form of the session parameter.
    spec.query.add(QStringLiteral("connectType"), int(type));
    const UrlQuery session = sessionQuery(false);
    for (const auto& item : session.items())
        spec.query.add(item.first, item.second);
    spec.method = HttpMethod::Delete;
    spec.cachePolicy = CachePolicy::kMemoryCacheMayAnswer;
    spec.requestType = Unbind;
    spec.objectId = type;
    spec.reply = ReplyUse::ReadIfAny;
    send(spec);
}

// --- replies ---------------------------------------------------------------

void QXThirdpartManager::handleResponse(const QJsonValue& response)
{
    // requestType() and objectId() are those of the request now being answered, taken from its
    // spec.
    const auto type = QXThirdPartType(objectId());
    if (requestType() == Unbind) {
        if (QXThirdpartUnbindDelegate* delegate = m_unbindDelegate.get())
            delegate->unbindDidFinish(type);
        return;
    }
    // The binding is recorded as it was sent, the secret in its Base64 form.
    Request* request = currentRequest();
    // The stored binding is read back from the sent body, not from the server's reply. With no
    // current request the body is empty and every field falls back.
    const QJsonObject sent = QJsonDocument::fromJson(request ? request->body() : QByteArray())
                                 .object()
                                 .value(QStringLiteral("binding"))
                                 .toObject();
    // connectType falls back to the request's type when the body lacks it.
    const auto connectType = QXThirdPartType(QXJson::int32(sent, u"connectType", type));
    auto thirdpart = std::make_shared<QXThirdPart>(connectType, QXJson::string(sent, u"account"),
        QXJson::string(sent, u"accessToken"), QXJson::string(sent, u"accessTokenSecret"));
    // The new QXThirdPart is filed in the account under its type.
    AppAccount::account().setThirdpart(connectType, thirdpart);
    if (QXThirdpartBindDelegate* delegate = m_bindDelegate.get())
        delegate->bindDidFinish(thirdpart);
}

void QXThirdpartManager::handleError(const QXError& error)
{
    const auto type = QXThirdPartType(objectId());
    if (requestType() == Unbind) {
        // The presenter may end up deleting this manager, so the guard checks it still exists
        // before the delegate is called.
        const QPointer<QXThirdpartManager> self(this);
        showAlert(kUnbindFailedText);
        if (!self)
            return;
        if (QXThirdpartUnbindDelegate* delegate = m_unbindDelegate.get())
            delegate->unbindDidFailWithError(error, type);
        return;
    }
    // A bind failure reaches only the delegate; unlike an unbind failure, it raises no alert.
    if (QXThirdpartBindDelegate* delegate = m_bindDelegate.get())
        delegate->bindDidFailWithError(error, type);
}
