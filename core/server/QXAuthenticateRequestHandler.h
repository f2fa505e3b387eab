#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/WeakDelegate.h"

#include <QString>

class QXAuthenticateRequestHandler;

// Told which step of an authentication answered. `requestData` is the e-mail
// address or phone number the server accepted.
class QXAuthenticateRequestDelegate
{
public:
    virtual ~QXAuthenticateRequestDelegate() = default;

    // The server has sent the mail or the text message with the code.
    virtual void requestHandlerDidFinishAuthenticateRequest(
        QXAuthenticateRequestHandler* handler, const QString& requestData)
    { }
    virtual void requestHandlerDidFailAuthenticateRequest(
        QXAuthenticateRequestHandler* handler, const QXError& error)
    { }
    // The code was right: the phone number is authenticated.
    virtual void requestHandlerDidFinishVerificationRequest(
        QXAuthenticateRequestHandler* handler, const QString& requestData)
    { }
    virtual void requestHandlerDidFailVerificationRequest(
        QXAuthenticateRequestHandler* handler, const QXError& error)
    { }
};

// Proves a member's e-mail address or phone number.
//
//   authenticate: POST accounts/authentication.cn.json?session=T
//                 {"credential":{"phone":...}} (type 1) or {"credential":{"email":...}} (2)
//   verify:       PUT  the same URL {"credential":{"phoneAuthCode":...}} (phone only)
//
// requestData() is the address or number of the latest authentication the server
// ACCEPTED (null before one): a refused start leaves the earlier one, so a
// verification always reports the number its code was sent to. Each request
// keeps whether it is a verification, so an answer always reaches the callback
// pair of the request that was sent. The reply body is not read.
//
// The account takes what the server took when the answer comes, whether or not the
// asking screen is still there: a verified code makes it phone-authenticated
// (isAdvanceAuthenticate, phone = the number the code went to), an accepted e-mail
// authentication sets its e-mail address. Main thread only.
class QXAuthenticateRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT
public:
    enum Type { Phone = 1, Email = 2 };

    explicit QXAuthenticateRequestHandler(
        QXAuthenticateRequestDelegate* delegate = nullptr, QObject* parent = nullptr);

    [[nodiscard]] QXAuthenticateRequestDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QXAuthenticateRequestDelegate* delegate) { m_delegate.reset(delegate); }

    // Type 1 phone, 2 e-mail; any other type sends nothing and reports nothing.
    void authenticate(const QString& text, int type);
    // Type 1 only; any other type sends nothing and reports nothing.
    void verify(const QString& code, int type);

    // Whether the request being answered (else the latest one sent) is a verification.
    [[nodiscard]] bool isVerify() const;
    [[nodiscard]] const QString& requestData() const { return m_requestData; }

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    void sendCredential(HttpMethod method, const QString& key, const QString& value, int type,
        bool isVerify, const QString& data);
    // What a success changes in the account: a right code makes it phone-authenticated
    // with the number the code went to; an e-mail sent becomes its address.
    [[nodiscard]] static QXAccountBooking booking(int type, bool isVerify, const QString& data);

    WeakDelegate<QXAuthenticateRequestDelegate> m_delegate;
    QString m_requestData;
    bool m_lastIsVerify = false;
};
