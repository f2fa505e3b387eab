#pragma once

#include "platform/kit/Screen.h"

class Button;
class Label;

// What a guest sees first until the guest pages of the account subsystem take
// "qx://welcome" over: the product name, "游客模式" and the sign-in and sign-up
// buttons, which open their forms once those are part of the app (else shown greyed).
class GuestWelcomeScreen final : public Screen
{
    Q_OBJECT

public:
    explicit GuestWelcomeScreen(QWidget* parent = nullptr);
    ~GuestWelcomeScreen() override;

    [[nodiscard]] Button* signInButton() const { return m_signIn; }
    [[nodiscard]] Button* signUpButton() const { return m_signUp; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutViews();

    Label* m_nameLabel = nullptr;
    Label* m_modeLabel = nullptr;
    Button* m_signIn = nullptr;
    Button* m_signUp = nullptr;
};
