#pragma once

#include <QWidget>

class SigninViewController;
class StyledButton;

// The block under the sign-in fields: the green "登录" button and the two small links
// "忘记密码?" and "意见反馈", which call the screen's signin(), forget() and feedback().
class SigninActionView final : public QWidget
{
    Q_OBJECT

public:
    explicit SigninActionView(SigninViewController* controller, QWidget* parent = nullptr);
    ~SigninActionView() override;

    [[nodiscard]] StyledButton* signinButton() const { return m_signinButton; }
    [[nodiscard]] StyledButton* forgetButton() const { return m_forgetButton; }
    [[nodiscard]] StyledButton* feedbackButton() const { return m_feedbackButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();

    StyledButton* m_signinButton = nullptr;
    StyledButton* m_forgetButton = nullptr;
    StyledButton* m_feedbackButton = nullptr;
};
