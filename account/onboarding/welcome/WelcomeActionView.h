#pragma once

#include "platform/framework/StyledView.h"

class StyledButton;

// The block after the wall's third row: a picture with the buttons "登录" and "注册",
// which open the sign-in and the sign-up screens. The button images carry the words.
class WelcomeActionView final : public StyledView
{
    Q_OBJECT

public:
    static constexpr int kHeight = 105;

    explicit WelcomeActionView(QWidget* parent = nullptr);
    ~WelcomeActionView() override;

    [[nodiscard]] StyledButton* signinButton() const { return m_signinButton; }
    [[nodiscard]] StyledButton* signupButton() const { return m_signupButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StyledButton* m_signinButton = nullptr;
    StyledButton* m_signupButton = nullptr;
};
