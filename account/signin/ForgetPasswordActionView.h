#pragma once

#include <QWidget>

class ForgetPasswordViewController;
class StyledButton;

// The green "找回密码" button under the password reset field; it calls the screen's
// reset().
class ForgetPasswordActionView final : public QWidget
{
    Q_OBJECT

public:
    explicit ForgetPasswordActionView(
        ForgetPasswordViewController* controller, QWidget* parent = nullptr);
    ~ForgetPasswordActionView() override;

    [[nodiscard]] StyledButton* resetButton() const { return m_resetButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StyledButton* m_resetButton = nullptr;
};
