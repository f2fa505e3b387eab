#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/WeakDelegate.h"

#include <QString>

class QXMediaRequestHandler;

// QXMediaRequestType
enum QXMediaRequestType : int {
    QXMediaRequestTypeRemoveFeeling = 1,
    QXMediaRequestTypeRemovePhoto = 2,
    QXMediaRequestTypeRemoveWall = 3,
    QXMediaRequestTypeShare = 4,
    QXMediaRequestTypeComment = 5,
    QXMediaRequestTypeReport = 6,
    QXMediaRequestTypeWallPost = 7,
    QXMediaRequestTypeShortUrl = 8,
};

// Told of each operation's outcome; every operation is optional. While a
// callback runs, the handler's requestType() and objectId() are those of the
// operation being reported.
class QXMediaRequestDelegate
{
public:
    virtual ~QXMediaRequestDelegate() = default;

    virtual void requestHandlerDidFinishMediaRequest(
        QXMediaRequestHandler* handler, qint64 objectId)
    { }
    virtual void requestHandlerDidFailMediaRequest(
        QXMediaRequestHandler* handler, const QXError& error)
    { }
};

// Server operations on one medium (photo, feeling, wall post): delete, share to
// the bound micro-blogs, comment, report, post on a wall, fetch the short link.
// A deleted feeling or photo lowers the account's count (never below 0); a
// short link is kept in shoreUrl(). Each reply is booked under its own
// operation; one that arrives after the account changed is reported but not
// booked. Main thread only.
class QXMediaRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT
public:
    // The delegate is not owned; a QObject delegate is watched (see WeakDelegate).
    explicit QXMediaRequestHandler(QXMediaRequestDelegate* delegate, QObject* parent = nullptr);
    ~QXMediaRequestHandler() override;

    void setDelegate(QXMediaRequestDelegate* delegate) { m_delegate.reset(delegate); }
    [[nodiscard]] QXMediaRequestDelegate* delegate() const { return m_delegate.get(); }

    // The short link of the last short-link request that answered; empty until then.
    [[nodiscard]] const QString& shoreUrl() const { return m_shoreUrl; }

    void removeFeeling(qint64 mediaId);
    void removePhoto(qint64 mediaId);
    void removeWall(qint64 mediaId);
    // `type` is a QXThirdPartType: Sina 1, Tencent 2; any other shares to neither.
    void shareMedia(qint64 mediaId, int type);
    void comment(qint64 mediaId, const QString& content);
    void report(qint64 mediaId, const QString& content);
    // `userId` is the wall owner, which objectId() then reports.
    void postWallPost(qint64 userId, const QString& content);
    // May be answered from the reply cache. A reply without a link is a failure
    // (kBadServerResponse) and is dropped from the cache.
    void getMediaShortUrl(qint64 mediaId);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    void sendOperation(int type, qint64 objectId, HttpMethod method, const QString& path,
        const QJsonObject& body = {});
    void notifyFinished();
    void notifyFailed(const QXError& error);

    WeakDelegate<QXMediaRequestDelegate> m_delegate;
    QString m_shoreUrl;
};
