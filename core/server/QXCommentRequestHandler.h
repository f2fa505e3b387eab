#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/WeakDelegate.h"

#include <QString>

class QXCommentRequestHandler;

// QXCommentRequestType
enum QXCommentRequestType : int {
    QXCommentRequestTypeRemove = 1,
    QXCommentRequestTypeReply = 2,
    QXCommentRequestTypeReport = 3,
};

// Told of each operation's outcome; every operation is optional. While a
// callback runs, the handler's requestType() and commentId() are those of the
// operation being reported.
class QXCommentRequestDelegate
{
public:
    virtual ~QXCommentRequestDelegate() = default;

    virtual void requestHandlerDidFinishCommentRequest(
        QXCommentRequestHandler* handler, qint64 commentId)
    { }
    virtual void requestHandlerDidFailCommentRequest(
        QXCommentRequestHandler* handler, const QXError& error)
    { }
};

// Server operations on one comment: delete, reply, report. Nothing is booked
// locally. Main thread only.
class QXCommentRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT
public:
    // The delegate is not owned; a QObject delegate is watched (see WeakDelegate).
    explicit QXCommentRequestHandler(QXCommentRequestDelegate* delegate, QObject* parent = nullptr);
    ~QXCommentRequestHandler() override;

    void setDelegate(QXCommentRequestDelegate* delegate) { m_delegate.reset(delegate); }
    [[nodiscard]] QXCommentRequestDelegate* delegate() const { return m_delegate.get(); }

    [[nodiscard]] qint64 commentId() const { return objectId(); }

    void removeComment(qint64 commentId);
    void reply(qint64 commentId, const QString& content);
    void report(qint64 commentId, const QString& content);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    void sendOperation(int type, qint64 commentId, HttpMethod method, const QString& path,
        const QJsonObject& body = {});

    WeakDelegate<QXCommentRequestDelegate> m_delegate;
};
