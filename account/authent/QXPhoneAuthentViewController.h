#pragma once

#include "account/authent/QXAuthenticateDelegate.h"
#include "core/server/QXAuthenticateRequestHandler.h"
#include "shell/base/QXViewController.h"

#include <QPointer>

class Button;
class Label;
class MenuViewController;
class QXRectedTextField;
class Timer;

// Phone authentication: the member asks for a text message with a six-digit code,
// waits out a 60-second countdown before asking again, and sends the code back. Once
// the code is right the account is phone-authenticated and the real-information
// screen follows; leaving it leaves this screen too.
//
// Only a code request the server accepted starts the countdown and names the number
// that a right code authenticates. A code may be verified at any time: one a member
// received on an earlier visit proves the number the server sent it to. The countdown
// belongs to the screen (it stops when the screen goes) and never touches the alert
// stack. Screens of the event flow open this one with no container; the menu passes
// its container, to which the screen hands back when it leaves.
class QXPhoneAuthentViewController final : public QXViewController,
                                           public QXAuthenticateRequestDelegate,
                                           public QXAuthenticateDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("手机认证");
    static constexpr int kCountdownSeconds = 60;
    static constexpr int kTickMs = 1000;

    explicit QXPhoneAuthentViewController(
        MenuViewController* controller = nullptr, QWidget* parent = nullptr);
    ~QXPhoneAuthentViewController() override;

    [[nodiscard]] MenuViewController* controller() const;

    [[nodiscard]] QXRectedTextField* phoneField() const { return m_phoneField; }
    [[nodiscard]] QXRectedTextField* validField() const { return m_validField; }
    [[nodiscard]] Button* phoneButton() const { return m_phoneButton; }
    [[nodiscard]] Button* validButton() const { return m_validButton; }
    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] QXAuthenticateRequestHandler* requestHandler() const { return m_requestHandler; }
    /// Seconds left before another code may be asked for; 0 when none runs.
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] bool isCountingDown() const;
    /// The number the last accepted code request went to; empty before one.
    [[nodiscard]] const QString& requestedPhone() const { return m_requestedPhone; }

    /// "发送验证码": checks the number and asks for the code.
    void sendValidateCode();
    /// "立即验证": checks the code and sends it.
    void validatePhone();
    /// The back button: asks first when a field holds text.
    void cancel();
    /// One tick of the countdown.
    void updateTimeLabel();

    void authenticateDidFinish(Screen* screen) override;
    void authenticateDidCancel(Screen* screen) override;

protected:
    void viewDidLoad() override;
    bool wantsBackItem() const override { return false; }
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void requestHandlerDidFinishAuthenticateRequest(
        QXAuthenticateRequestHandler* handler, const QString& requestData) override;
    void requestHandlerDidFailAuthenticateRequest(
        QXAuthenticateRequestHandler* handler, const QXError& error) override;
    void requestHandlerDidFinishVerificationRequest(
        QXAuthenticateRequestHandler* handler, const QString& requestData) override;
    void requestHandlerDidFailVerificationRequest(
        QXAuthenticateRequestHandler* handler, const QXError& error) override;

private:
    void setupFields();
    void setupButtons();
    void startCountdown();
    void stopCountdown();
    void leave();
    void moveForCodeField(bool editing);

    QPointer<MenuViewController> m_controller;
    QXRectedTextField* m_phoneField = nullptr;
    QXRectedTextField* m_validField = nullptr;
    Button* m_phoneButton = nullptr;
    Button* m_validButton = nullptr;
    Label* m_timeLabel = nullptr;
    Label* m_hintLabel = nullptr;
    QWidget* m_content = nullptr; // moves up while the code is typed
    Timer* m_timer = nullptr;
    int m_count = 0;
    bool m_codeRequested = false; // a code request is on its way
    bool m_verifying = false; // a verification is on its way
    QString m_requestedPhone;
    QPointer<QXAuthenticateRequestHandler> m_requestHandler;
};
