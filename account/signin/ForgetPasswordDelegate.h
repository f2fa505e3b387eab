#pragma once

#include "core/server/QXBaseRequestHandler.h"

#include <QPointer>

class ForgetPasswordViewController;

// Asks the server to reset a password: POST accounts/password.cn.json (no session)
// with {"account":{"email"}} (type 1) or {"account":{"photo"}} (type 2, the mobile
// number; the server's key is "photo"), behind the loading indicator "正在请求重置".
// Success tells where the new password comes and closes the screen; a failure says
// why in an alert "重置错误" and leaves the screen open.
class ForgetPasswordDelegate final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    enum Type { ByEmail = 1, ByMobile = 2 };

    static const QString kLoadingMessage;
    static const QString kFailedTitle;
    static const QString kDoneTitle;

    struct Failure
    {
        QString message;
        bool focusesField = false;
    };
    [[nodiscard]] static Failure failureForError(const QXError& error, int type);
    [[nodiscard]] static QString doneMessage(int type);

    /// The screen owns the delegate.
    explicit ForgetPasswordDelegate(ForgetPasswordViewController* controller);
    ~ForgetPasswordDelegate() override;

    [[nodiscard]] ForgetPasswordViewController* controller() const { return m_controller; }
    /// The type of the request sent last.
    [[nodiscard]] int type() const { return m_type; }

    void forgetPassword(const QString& text, int type);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    QPointer<ForgetPasswordViewController> m_controller;
    int m_type = ByEmail;
};
