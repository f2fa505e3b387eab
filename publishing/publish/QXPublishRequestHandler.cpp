/*
 * Builds and sends the JSON bodies of the four publishes and turns their answers into entities.
 * Each publish method assembles a body from optional parts. sendPublish wraps the body under its
 * entity key with the session token, records the request type and the sending account's id as
 * context, and sends. handleResponse reads the stored request type to choose QXMedia or
 * QXActivity, counts the publish on the account, and hands the object to the delegate. Errors go
 * straight to the delegate. Empty parts are left out rather than sent as empty objects.
 */
#include "publishing/publish/QXPublishRequestHandler.h"

#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXActivity.h"
#include "core/model/QXLocation.h"
#include "core/model/QXMedia.h"
#include "platform/net/NetError.h"

namespace {

void putText(QJsonObject& object, const char* key, const std::optional<QString>& value)
{
    // A nullopt field leaves the key out; an empty string is still written.
    if (value)
        object.insert(QLatin1String(key), *value);
}

QJsonObject coordinate(double latitude, double longitude)
{
    return { { QStringLiteral("latitude"), latitude }, { QStringLiteral("longitude"), longitude } };
}

QJsonObject photoPart(const QXPublishPhoto& photo)
{
    return { { QStringLiteral("data"), photo.data },
        { QStringLiteral("mimeType"), photo.mimeType } };
}

// Milliseconds since 1970-01-01 00:00 UTC.
qint64 milliseconds(const QDateTime& time)
{
    return time.toMSecsSinceEpoch();
}

} // namespace

QXPublishRequestHandler::QXPublishRequestHandler(
    QXPublishRequestDelegate* delegate, QObject* parent)
    : QXBaseRequestHandler(parent)
{
    m_delegate.reset(delegate);
}

QXPublishRequestHandler::~QXPublishRequestHandler() = default;

QJsonObject QXPublishRequestHandler::placePart(const QXPublishPlace& place)
{
    QJsonObject part;
    putText(part, "country", place.country);
    putText(part, "state", place.state);
    putText(part, "city", place.city);
    putText(part, "district", place.district);
    putText(part, "street", place.street);
    // Zero in either coordinate drops the whole coordinate, so a place at latitude 0 and longitude
    // 120 goes without a position.
    if (place.latitude != 0 && place.longitude != 0)
        part.insert(QStringLiteral("coordinate"), coordinate(place.latitude, place.longitude));
    return part;
}

QJsonObject QXPublishRequestHandler::sharePart(const QXPublishShare& share)
{
    QJsonObject part;
    // Only the chosen services appear, each as 1; with none chosen the part is empty and the
    // callers drop "connect".
    if (share.shareToSina)
        part.insert(QStringLiteral("sinaStatus"), 1);
    if (share.shareToTenr)
        part.insert(QStringLiteral("tencentStatus"), 1);
    if (share.shareToRenr)
        part.insert(QStringLiteral("renrenStatus"), 1);
    return part;
}

QJsonObject QXPublishRequestHandler::eventLocationPart(const QXPublishEvent& event)
{
    const QXPublishPlace& place = event.place;
    QJsonObject part;
    if (place.remark) {
        // With both remark and address they join with two spaces, so "Park" and "12 Main St" give
        // "Park  12 Main St". An address without a remark is not sent at all.
        part.insert(QStringLiteral("mark"),
            place.detailAddress ? QStringLiteral("%1  %2").arg(*place.remark, *place.detailAddress)
                                : *place.remark);
    }
    // Events are filed under the city the member is in, wherever the event takes place.
    QString city;
    if (const QXLocationPtr& latest = QXLocationManager::sharedLocationManager().latestLocation())
        city = latest->city();
    // An empty or missing latest location leaves the "city" key out; the event place's own city
    // field is not read here.
    if (!city.isEmpty())
        part.insert(QStringLiteral("city"), city);
    if (place.latitude != 0 && place.longitude != 0)
        part.insert(QStringLiteral("coordinate"), coordinate(place.latitude, place.longitude));
    return part;
}

QJsonObject QXPublishRequestHandler::mediumBody(const QString& text,
    const std::optional<QXPublishPhoto>& photo, const std::optional<QXPublishPlace>& place,
    const std::optional<QXPublishShare>& shareTo)
{
    // The description is always present, even when empty.
    QJsonObject medium { { QStringLiteral("description"), text } };
    if (photo) {
        medium.insert(QStringLiteral("data"), photo->data);
        medium.insert(QStringLiteral("mimeType"), photo->mimeType);
    }
    if (place) {
        const QJsonObject location = placePart(*place);
        if (!location.isEmpty())
            medium.insert(QStringLiteral("location"), location);
    }
    if (shareTo) {
        const QJsonObject connect = sharePart(*shareTo);
        if (!connect.isEmpty())
            medium.insert(QStringLiteral("connect"), connect);
    }
    return medium;
}

void QXPublishRequestHandler::sendPublish(
    int type, const QString& path, const char* entity, const QJsonObject& body)
{
    const AppAccount& account = AppAccount::account();
    RequestSpec spec;
    spec.path = path;
    spec.query.add(QStringLiteral("session"), account.backendToken());
    spec.method = HttpMethod::Post;
    // The body becomes {entity: body}: {"medium": {...}} for moods, photos and wall posts,
    // {"event": {...}} for events.
    spec.body = { { QLatin1String(entity), body } };
    spec.requestType = type;
    // The account the counts belong to.
    spec.context = account.id();
    // handleResponse reads this back through requestType() to choose which entity to build and
    // what to count.
    setRequestType(type);
    send(spec);
}

void QXPublishRequestHandler::publishMood(const QString& text,
    const std::optional<QXPublishPlace>& place, const std::optional<QXPublishShare>& shareTo)
{
    // A mood never carries a photo, whatever the panes hold.
    sendPublish(QXPublishRequestTypeMood,
        QStringLiteral("users/%1/emotions.cn.json").arg(AppAccount::account().id()), "medium",
        mediumBody(text, std::nullopt, place, shareTo));
}

void QXPublishRequestHandler::publishPhoto(const QString& text,
    const std::optional<QXPublishPhoto>& photo, const std::optional<QXPublishPlace>& place,
    const std::optional<QXPublishShare>& shareTo)
{
    sendPublish(QXPublishRequestTypePhoto,
        QStringLiteral("users/%1/photos.cn.json").arg(AppAccount::account().id()), "medium",
        mediumBody(text, photo, place, shareTo));
}

void QXPublishRequestHandler::publishEvent(const QString& text,
    const std::optional<QXPublishPhoto>& photo, const std::optional<QXPublishEvent>& event,
    const std::optional<QXPublishShare>& shareTo)
{
    QJsonObject body { { QStringLiteral("description"), text } };
    // An event's photo is nested under "medium" as data and mimeType, unlike a photo medium, where
    // both sit at the top level.
    if (photo)
        body.insert(QStringLiteral("medium"), photoPart(*photo));
    if (event) {
        const QJsonObject location = eventLocationPart(*event);
        if (!location.isEmpty())
            body.insert(QStringLiteral("location"), location);
        // Both times must be valid: a valid start with an invalid end sends neither.
        if (event->startTime.isValid() && event->endTime.isValid()) {
            body.insert(QStringLiteral("startTime"), milliseconds(event->startTime));
            body.insert(QStringLiteral("endTime"), milliseconds(event->endTime));
        }
    }
    if (shareTo) {
        const QJsonObject connect = sharePart(*shareTo);
        if (!connect.isEmpty())
            body.insert(QStringLiteral("connect"), connect);
    }
    sendPublish(QXPublishRequestTypeEvent, QStringLiteral("events.cn.json"), "event", body);
}

void QXPublishRequestHandler::publishWallPost(const QString& text,
    const std::optional<QXPublishPlace>& place, const std::optional<QXPublishShare>& shareTo,
    qint64 userId)
{
    // The wall owner's id goes in the path, but the context is still the sender's account, and
    // countOnAccount has no case for wall posts.
    sendPublish(QXPublishRequestTypeWallPost,
        QStringLiteral("users/%1/doodles.cn.json").arg(userId), "medium",
        mediumBody(text, std::nullopt, place, shareTo));
}

void QXPublishRequestHandler::countOnAccount(int type)
{
    AppAccount& account = AppAccount::account();
    // The context holds the id of the account that sent the request. If the member switched
    // accounts since, nothing is counted: sent as 42 and now signed in as 7 leaves both accounts
    // unchanged.
    if (account.id() != currentContext().toLongLong())
        return;
    switch (type) {
    case QXPublishRequestTypeMood:
        account.setCreateEmotionsSize(account.createEmotionsSize() + 1);
        break;
    case QXPublishRequestTypePhoto:
        account.setCreatePhotosSize(account.createPhotosSize() + 1);
        break;
    case QXPublishRequestTypeEvent:
        account.setPublishEventsSize(account.publishEventsSize() + 1);
        break;
    default:
        break;
    }
}

void QXPublishRequestHandler::handleResponse(const QJsonValue& response)
{
    // The created object is the answer; anything else is no success.
    if (!response.isObject()) {
        // A non-object answer takes the failure path as a bad server response.
        handleError(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    const QJsonObject reply = response.toObject();
    QXEntityPtr entity;
    switch (requestType()) {
    case QXPublishRequestTypeMood:
    case QXPublishRequestTypePhoto:
    case QXPublishRequestTypeWallPost:
        entity = QXMedia::objectWithDictionary(reply);
        break;
    case QXPublishRequestTypeEvent:
        entity = QXActivity::objectWithDictionary(reply);
        break;
    default:
        // An unknown request type returns without counting or telling the delegate.
        return;
    }
    // Counting comes before the delegate call, so a delegate that reads the account's counts on
    // success already sees the new value.
    countOnAccount(requestType());
    if (QXPublishRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFinishPublishRequest(this, entity);
}

void QXPublishRequestHandler::handleError(const QXError& error)
{
    if (QXPublishRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFailPublishRequest(this, error);
}
