#pragma once

#include "shell/base/QXTableViewController.h"

#include <QLineEdit>
#include <QPointer>

class ForgetPasswordDelegate;

// The password reset screen ("qx://account/forgetpassword/(initWithType:)"): type 1
// resets by e-mail (the mailbox gets a link), any other type by mobile number (a text
// message brings a new password). The text is checked before anything is sent; the
// request is the ForgetPasswordDelegate's. Anyone may use it: nothing carries a
// session.
class ForgetPasswordViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    explicit ForgetPasswordViewController(quint64 type, QWidget* parent = nullptr);
    ~ForgetPasswordViewController() override;

    [[nodiscard]] quint64 type() const { return m_type; }
    void setType(quint64 type);
    [[nodiscard]] bool isByEmail() const { return m_type == 1; }
    [[nodiscard]] QLineEdit* resetField() const { return m_resetField; }
    [[nodiscard]] ForgetPasswordDelegate* delegate() const { return m_delegate; }

    void reset();

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    void setupField();

    quint64 m_type = 1;
    QPointer<QLineEdit> m_resetField;
    ForgetPasswordDelegate* m_delegate = nullptr;
};
