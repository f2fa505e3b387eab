#pragma once

#include "platform/framework/StyledView.h"

#include <QPointer>
#include <QRect>

class Label;
class QLabel;
class QVariantAnimation;
class StyledButton;

// The guest's join-now prompt for what only members may do: a dark veil over the whole
// window with a panel offering "登录", "注册" and a close button. Made hidden on the
// key window's overlay stack; show() brings it in, each button fades it out, the first
// two then open the sign-in or the sign-up screen. At the end of its fade the prompt
// leaves the window and is deleted, so nothing invisible is left over the screen
// below; from the first tap on, touches reach that screen again. One prompt per
// guarded action:
//
//   (new QXSignInAlertView(QRect(0, 0, 320, 480)))->show();
class QXSignInAlertView final : public StyledView
{
    Q_OBJECT

public:
    static constexpr int kShowMs = 700;
    static constexpr int kDismissMs = 500;
    static constexpr int kBackdropAlpha = 204; // black at 0.8

    explicit QXSignInAlertView(const QRect& frame);
    ~QXSignInAlertView() override;

    /// Unhides the prompt and darkens the screen behind it.
    void show();
    /// Fades the prompt out, then takes it off the window and deletes it.
    void dismiss();

    void onSignInTap();
    void onSignupTap();
    void onDeleteButtonTap();

    [[nodiscard]] QLabel* backgroundView() const { return m_backgroundView; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] Label* messageLabel() const { return m_messageLabel; }
    [[nodiscard]] StyledButton* signInButton() const { return m_signInButton; }
    [[nodiscard]] StyledButton* signUpButton() const { return m_signUpButton; }
    [[nodiscard]] StyledButton* deleteButton() const { return m_deleteButton; }
    [[nodiscard]] int backdropAlpha() const { return m_backdropAlpha; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void build();
    void setBackdropAlpha(int alpha);
    void leaveWindow();

    QLabel* m_backgroundView = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_messageLabel = nullptr;
    StyledButton* m_signInButton = nullptr;
    StyledButton* m_signUpButton = nullptr;
    StyledButton* m_deleteButton = nullptr;
    QVariantAnimation* m_backdrop = nullptr;
    int m_backdropAlpha = 0;
    bool m_dismissing = false;
};
