#pragma once

#include "shell/base/QXTableViewController.h"

#include <QLineEdit>
#include <QPointer>

class SigninDelegate;

// The modal sign-in screen ("qx://account/signin"): the user name (mobile number, e-mail
// or nickname) and the password, the "登录" button with the links to the password reset
// and the feedback composer, and two rows that sign in with a Sina Weibo or Tencent
// Weibo account. The rows open two routes that exist only while this screen lives and
// only from inside the app. Empty input is refused before anything is sent; the rest
// of the work is the SigninDelegate's.
class SigninViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static const QString kUsernamePlaceholder;
    static const QString kPasswordPlaceholder;

    explicit SigninViewController(QWidget* parent = nullptr);
    ~SigninViewController() override;

    [[nodiscard]] QLineEdit* usernameField() const { return m_usernameField; }
    [[nodiscard]] QLineEdit* passwordField() const { return m_passwordField; }
    [[nodiscard]] SigninDelegate* delegate() const { return m_delegate; }

    void signin();
    void signinViaSina();
    void signinViaTenr();
    void forget();
    void feedback();
    void cancel();

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    void setupFields();
    void resignFields();

    QPointer<QLineEdit> m_usernameField;
    QPointer<QLineEdit> m_passwordField;
    SigninDelegate* m_delegate = nullptr;
};
