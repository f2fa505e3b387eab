#pragma once

#include "core/server/QXAuthenticateRequestHandler.h"
#include "shell/base/QXViewController.h"

#include <QPointer>

class Button;
class Label;
class QXRectedTextField;

// E-mail authentication: the member types an address and asks for the confirmation
// mail. The address is checked and sent trimmed; once the server has sent the mail the
// account keeps that address (the badge follows when the member confirms) and the
// screen leaves. Failures are told in an alert and leave the account as it was.
class QXMailAuthentViewController final : public QXViewController,
                                          public QXAuthenticateRequestDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("邮箱认证");

    explicit QXMailAuthentViewController(QWidget* parent = nullptr);
    ~QXMailAuthentViewController() override;

    [[nodiscard]] QXRectedTextField* mailField() const { return m_mailField; }
    [[nodiscard]] Button* sendButton() const { return m_sendButton; }
    [[nodiscard]] QXAuthenticateRequestHandler* requestHandler() const { return m_requestHandler; }

    /// Checks the address and asks the server for the mail (the button, the return key).
    void sendMail();

protected:
    void viewDidLoad() override;

    void requestHandlerDidFinishAuthenticateRequest(
        QXAuthenticateRequestHandler* handler, const QString& requestData) override;
    void requestHandlerDidFailAuthenticateRequest(
        QXAuthenticateRequestHandler* handler, const QXError& error) override;

private:
    QXRectedTextField* m_mailField = nullptr;
    Label* m_hintLabel = nullptr;
    Button* m_sendButton = nullptr;
    QPointer<QXAuthenticateRequestHandler> m_requestHandler;
};
