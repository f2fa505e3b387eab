#pragma once

#include "core/app/QXAccountType.h"
#include "core/session/QXLoginManager.h"

#include <QObject>
#include <QPointer>
#include <QString>

struct NetError;
class SigninViewController;

// Does the sign-in work of the sign-in screen: opens the session with a fresh login
// manager per attempt (own account, or a micro-blog account once MicroBlogAuth has
// authorized it), behind the loading indicator "正在登录...", and answers the outcome.
// On success the guest's screens close and the member lands on "qx://main"; a failure
// says why in an alert "登录失败" and leaves the screen as it was.
class SigninDelegate final : public QObject, public QXLoginDelegate
{
    Q_OBJECT

public:
    static const QString kLoadingMessage;
    static const QString kFailedTitle;
    static const QString kAuthorizationFailedTitle;
    static const QString kAuthorizationFailedMessage;

    // What a refused or failed sign-in tells the guest.
    struct Failure
    {
        QString message;
        bool focusesUsername = false;
    };
    [[nodiscard]] static Failure failureForError(const QXError& error);

    /// The screen owns the delegate.
    explicit SigninDelegate(SigninViewController* controller);
    ~SigninDelegate() override;

    [[nodiscard]] SigninViewController* controller() const { return m_controller; }
    /// The login manager of the latest attempt, or null before the first.
    [[nodiscard]] QXLoginManager* loginManager() const { return m_loginManager; }

    void signinWithOwner(const QString& username, const QString& password);
    void signinWithSina();
    void signinWithTenr();

    void loginDidFinish(AppContext& context) override;
    void loginDidFailWithError(const QXError& error) override;

private:
    void authorize(int platform);
    void login(const QString& accessId, const QString& accessToken, const QString& secret,
        QXAccountType type);
    void authorizationDidFail(const NetError& error);

    QPointer<SigninViewController> m_controller;
    QPointer<QXLoginManager> m_loginManager;
};
