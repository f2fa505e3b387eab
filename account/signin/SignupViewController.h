#pragma once

#include "platform/kit/Switch.h"
#include "shell/base/QXTableViewController.h"

#include <QLineEdit>
#include <QPointer>

class SignupDelegate;

// The modal sign-up screen ("qx://account/signup"): e-mail, nickname and password with a
// switch that shows the password, and the terms line. "完成" checks the input locally,
// in order, and refuses the first fault in an alert before anything is sent; the
// request is the SignupDelegate's.
class SignupViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static constexpr int kMaxNicknameLength = 10;

    explicit SignupViewController(QWidget* parent = nullptr);
    ~SignupViewController() override;

    [[nodiscard]] QLineEdit* emailField() const { return m_emailField; }
    [[nodiscard]] QLineEdit* nicknameField() const { return m_nicknameField; }
    [[nodiscard]] QLineEdit* passwordField() const { return m_passwordField; }
    [[nodiscard]] Switch* passwordSwitch() const { return m_passwordSwitch; }
    [[nodiscard]] SignupDelegate* delegate() const { return m_delegate; }

    void signup();
    void showPassword();
    void cancel();

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    void setupFields();
    void refuse(const QString& message, QLineEdit* field);

    QPointer<QLineEdit> m_emailField;
    QPointer<QLineEdit> m_nicknameField;
    QPointer<QLineEdit> m_passwordField;
    QPointer<Switch> m_passwordSwitch;
    SignupDelegate* m_delegate = nullptr;
};
