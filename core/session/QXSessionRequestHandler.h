#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/WeakDelegate.h"

class QXSessionRequestHandler;

// Told how a session report went. The handler's type() and reportId() name the
// answering report during both calls.
class QXSessionRequestDelegate
{
public:
    virtual ~QXSessionRequestDelegate() = default;

    virtual void requestHandlerDidFinishSessionRequest(
        QXSessionRequestHandler* handler, int runningType)
    { }
    virtual void requestHandlerDidFailSessionRequest(
        QXSessionRequestHandler* handler, const QXError& error)
    { }
};

// Keeps the server session alive: tells the server whether the app runs in the
// foreground (QXRunningType 0) or not (1), and refreshes the application
// context from the "client" part of the answer.
//
//   PUT sessions.cn.json?session=T (anonymitySession=T for a guest)
//   {"session":{"clientType":4,"clientRunningType":t}}
//
// Each report keeps its own running type, so two reports in quick succession
// are told apart. Main thread only.
class QXSessionRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT
public:
    explicit QXSessionRequestHandler(
        QXSessionRequestDelegate* delegate = nullptr, QObject* parent = nullptr);

    [[nodiscard]] QXSessionRequestDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QXSessionRequestDelegate* delegate) { m_delegate.reset(delegate); }

    // Sends one report. Returns its id (above 0), or 0 when the account holds no
    // session token: then nothing is sent and nothing will be reported.
    [[nodiscard]] qint64 updateSession(int runningType);

    // The running type of the report being answered, else of the latest one sent.
    [[nodiscard]] int type() const { return requestType(); }
    // The id of the report being answered; 0 outside the delegate calls.
    [[nodiscard]] qint64 reportId() const;

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    WeakDelegate<QXSessionRequestDelegate> m_delegate;
    qint64 m_lastReportId = 0;
};
