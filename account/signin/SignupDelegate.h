#pragma once

#include "core/app/QXAccountType.h"
#include "core/server/QXBaseRequestHandler.h"

#include <QPointer>

class SignupViewController;

// Creates the account of the sign-up screen: POST accounts.cn.json (no session) with
// the e-mail, the password (Base64), the nickname and the client description, behind the
// loading indicator "正在注册". The reply opens the new member's session through the
// account manager, as a sign-in does, and the member lands on "qx://main" (which opens
// on the own profile for a new member). A refusal or failure says why in an alert
// "注册失败" and leaves the screen as it was.
class SignupDelegate final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    static const QString kLoadingMessage;
    static const QString kFailedTitle;
    static const QString kWelcomeTitle;
    static const QString kWelcomeMessage;

    // Which field a refusal sends the focus back to.
    enum class Field { None, Email, Nickname };
    struct Failure
    {
        QString message;
        Field focus = Field::None;
    };
    [[nodiscard]] static Failure failureForError(const QXError& error);

    /// The screen owns the delegate.
    explicit SignupDelegate(SignupViewController* controller);
    ~SignupDelegate() override;

    [[nodiscard]] SignupViewController* controller() const { return m_controller; }
    [[nodiscard]] const QString& accessId() const { return m_accessId; }
    [[nodiscard]] QXAccountType type() const { return m_type; }

    /// Sends the sign-up; the e-mail and nickname as checked, the password as typed.
    void signup(const QString& email, const QString& password, const QString& nickname);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    QPointer<SignupViewController> m_controller;
    QString m_accessId;
    // The password of the request in flight, for the saved sign-in; dropped after it.
    QString m_accessToken;
    QXAccountType m_type = QXAccountTypeOwn;
};
