#pragma once

#include "core/binding/QXThirdpartBindDelegate.h"
#include "core/binding/QXThirdpartUnbindDelegate.h"
#include "core/model/QXThirdPart.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/WeakDelegate.h"

#include <QPointer>
#include <QString>
#include <functional>

class QWidget;
struct NetError;

// Binds a micro-blog account to the signed-in account and removes the binding.
// Binding authorizes the app on the platform (MicroBlogAuth), then registers the
// tokens with the server: POST "/connect/binding.cn.json" with
// {"binding":{"connectType","account","accessToken","accessTokenSecret"}} (the
// secret as Base64 of its UTF-8 bytes; empty for platforms without one). The new
// binding is recorded in AppAccount::thirdparts() and reported to the bind
// delegate. Unbinding signs the authorization out of the platform at once (its
// tokens are forgotten on this device whatever the server answers) and sends the
// DELETE; a failure shows the alert "取消绑定第三方帐户失败" and tells the unbind
// delegate.
//
// Each screen that binds owns one manager and is its delegate (not owned). The
// manager owns its requests and its authorization: destroying it ends both
// without any callback.
class QXThirdpartManager final : public QXBaseRequestHandler
{
    Q_OBJECT
public:
    enum RequestType { Bind = 1, Unbind = 2 };

    static inline const QString kBindingPath = QStringLiteral("/connect/binding.cn.json");
    static inline const QString kUnbindFailedText = QStringLiteral("取消绑定第三方帐户失败");

    // Shows a one-button alert with a message; the app points it at its alert
    // stack. Default: a plain alert over the key window.
    using AlertPresenter = std::function<void(const QString& message)>;
    static void setAlertPresenter(AlertPresenter presenter);

    explicit QXThirdpartManager(QObject* parent = nullptr);
    ~QXThirdpartManager() override;

    /// QXThirdPartType 1, 2, 3 -> the authorization platform 1, 2, 0; -1 otherwise.
    [[nodiscard]] static int platformForType(QXThirdPartType type);
    /// Authorization platform 0, 1, 2 -> QXThirdPartType 3, 1, 2; -1 otherwise.
    [[nodiscard]] static int typeForPlatform(int platform);
    /// The app key the authorization is started with (the analytics key setting).
    [[nodiscard]] static QString appKey();

    /// Authorizes type 1, 2 or 3 for the screen `controller` (the authorization
    /// ends unanswered if it goes away), then registers the binding; any other
    /// type starts nothing and tells nobody.
    void bind(QXThirdPartType type, QWidget* controller);
    void unbind(QXThirdPartType type);

    [[nodiscard]] QXThirdPartType unbindType() const { return m_unbindType; }

    [[nodiscard]] QXThirdpartBindDelegate* bindDelegate() const { return m_bindDelegate.get(); }
    void setBindDelegate(QXThirdpartBindDelegate* delegate) { m_bindDelegate.reset(delegate); }
    [[nodiscard]] QXThirdpartUnbindDelegate* unbindDelegate() const
    {
        return m_unbindDelegate.get();
    }
    void setUnbindDelegate(QXThirdpartUnbindDelegate* delegate)
    {
        m_unbindDelegate.reset(delegate);
    }

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    void authorizationDidSucceed(
        int platform, const QString& accountId, const QString& token, const QString& secret);
    void authorizationDidFail(int platform, const NetError& error);
    [[nodiscard]] static UrlQuery sessionQuery(bool allowGuest);

    QXThirdPartType m_unbindType = QXThirdPartType(0);
    WeakDelegate<QXThirdpartBindDelegate> m_bindDelegate;
    WeakDelegate<QXThirdpartUnbindDelegate> m_unbindDelegate;
};
