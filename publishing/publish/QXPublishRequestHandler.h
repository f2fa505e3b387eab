#pragma once

#include "core/model/QXEntity.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/WeakDelegate.h"
#include "publishing/publish/QXPublishContent.h"

#include <QString>
#include <optional>

class QXPublishRequestHandler;

// QXPublishRequestType: which publish an answer belongs to.
enum QXPublishRequestType : int {
    QXPublishRequestTypeNone = 0,
    QXPublishRequestTypeMood = 1,
    QXPublishRequestTypePhoto = 2,
    QXPublishRequestTypeEvent = 3,
    QXPublishRequestTypeWallPost = 4,
};

// Told how a publish ended; both operations are optional.
class QXPublishRequestDelegate
{
public:
    virtual ~QXPublishRequestDelegate() = default;

    // The created object: a QXMedia for a mood, photo or wall post, a QXActivity
    // for an event (see QXEntity::kind()).
    virtual void requestHandlerDidFinishPublishRequest(
        QXPublishRequestHandler* handler, const QXEntityPtr& entity)
    { }
    // Code: the HTTP status (or a negative network error); subCode: the server's code.
    virtual void requestHandlerDidFailPublishRequest(
        QXPublishRequestHandler* handler, const QXError& error)
    { }
};

// Sends the member's new moods, photos, events and wall posts, each as one JSON
// entity ("medium" or "event") with the session token, and hands the created
// object to the delegate. A mood, photo or event that the server took counts on
// the member's account (when the account is still the one that sent it). The
// handler shows nothing itself. Main thread only.
class QXPublishRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT
public:
    // The delegate is not owned; a QObject delegate is watched (see WeakDelegate).
    explicit QXPublishRequestHandler(
        QXPublishRequestDelegate* delegate = nullptr, QObject* parent = nullptr);
    ~QXPublishRequestHandler() override;

    void setDelegate(QXPublishRequestDelegate* delegate) { m_delegate.reset(delegate); }
    [[nodiscard]] QXPublishRequestDelegate* delegate() const { return m_delegate.get(); }

    // POST users/<own id>/emotions.cn.json.
    void publishMood(const QString& text, const std::optional<QXPublishPlace>& place,
        const std::optional<QXPublishShare>& shareTo);
    // POST users/<own id>/photos.cn.json; the photo's data and type when given.
    void publishPhoto(const QString& text, const std::optional<QXPublishPhoto>& photo,
        const std::optional<QXPublishPlace>& place, const std::optional<QXPublishShare>& shareTo);
    // POST events.cn.json.
    void publishEvent(const QString& text, const std::optional<QXPublishPhoto>& photo,
        const std::optional<QXPublishEvent>& event, const std::optional<QXPublishShare>& shareTo);
    // POST users/<owner id>/doodles.cn.json: a post on that user's wall.
    void publishWallPost(const QString& text, const std::optional<QXPublishPlace>& place,
        const std::optional<QXPublishShare>& shareTo, qint64 userId);

    // The body parts, exposed for the tests of their rules.
    [[nodiscard]] static QJsonObject placePart(const QXPublishPlace& place);
    [[nodiscard]] static QJsonObject sharePart(const QXPublishShare& share);
    [[nodiscard]] static QJsonObject eventLocationPart(const QXPublishEvent& event);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    void sendPublish(int type, const QString& path, const char* entity, const QJsonObject& body);
    [[nodiscard]] static QJsonObject mediumBody(const QString& text,
        const std::optional<QXPublishPhoto>& photo, const std::optional<QXPublishPlace>& place,
        const std::optional<QXPublishShare>& shareTo);
    void countOnAccount(int type);

    WeakDelegate<QXPublishRequestDelegate> m_delegate;
};
