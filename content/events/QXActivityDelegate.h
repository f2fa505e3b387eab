#pragma once

#include "content/events/QXActivityOperationDelegate.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/WeakDelegate.h"

#include <QList>
#include <QString>
#include <memory>

class QXPhotoItem;

// QXActivityRequestType: which operation a reply answers.
enum QXActivityRequestType : int {
    QXActivityRequestTypeApply = 1,
    QXActivityRequestTypeInvite = 2,
    QXActivityRequestTypeShare = 3,
    QXActivityRequestTypeComment = 4,
    QXActivityRequestTypeReport = 5,
};

// The five things a member does to one event: sign up, invite friends, share to a
// micro-blog, comment (with an optional photo) and report. One POST each, with the
// session token; several may travel at once. The outcome goes to the delegate (not
// owned; a QObject delegate that has gone hears nothing). Destroying the handler drops
// its requests unanswered. It keeps nothing about the event. Main thread only.
class QXActivityDelegate final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    explicit QXActivityDelegate(QXActivityOperationDelegate* delegate, QObject* parent = nullptr);
    ~QXActivityDelegate() override;

    [[nodiscard]] QXActivityOperationDelegate* delegate() const { return m_delegate.get(); }

    void apply(qint64 activityId);
    /// The ids go out in the order given.
    void invite(qint64 activityId, const QList<qint64>& ids);
    /// `type` is a QXThirdPartType: Sina 1, Tencent 2. Any other sends nothing and
    /// reports a failure (on the next turn of the event loop, like a reply would).
    void share(qint64 activityId, int type);
    /// Either may be missing: the body carries only what is given.
    void comment(
        qint64 activityId, const QString& content, const std::shared_ptr<QXPhotoItem>& photo);
    void report(qint64 activityId, const QString& content);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    void sendOperation(int type, qint64 activityId, const QString& path, const QJsonObject& body,
        ReplyUse reply = ReplyUse::Unread);

    WeakDelegate<QXActivityOperationDelegate> m_delegate;
};
