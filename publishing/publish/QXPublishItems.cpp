/*
 * Turns compose pane items into plain publish values. Each reader downcasts the item and gives
 * nullopt when it is empty or of another kind, so a pane holding the wrong item reads as absent.
 * Places and events share one field copy, which keeps a text the pane never set apart from one it
 * set empty.
 */
#include "publishing/publish/QXPublishItems.h"

#include "publishing/compose/QXPhotoItem.h"
#include "publishing/compose/QXShareItem.h"
#include "publishing/event/QXEventItem.h"
#include "publishing/places/QXPlaceItem.h"

namespace QXPublishItems {

std::optional<QXPublishPhoto> photo(const QXPostItemPtr& item)
{
    const auto photo = std::dynamic_pointer_cast<QXPhotoItem>(item);
    if (!photo)
        return std::nullopt;
    return QXPublishPhoto { photo->data(), photo->mimeType() };
}

std::optional<QXPublishShare> share(const QXPostItemPtr& item)
{
    const auto share = std::dynamic_pointer_cast<QXShareItem>(item);
    if (!share)
        return std::nullopt;
    return QXPublishShare { share->isShareToSina(), share->isShareToTenr(),
        share->isShareToRenr() };
}

namespace {

// A text the pane never set is not sent; one it set empty is.
std::optional<QString> text(const QString& value)
{
    // A null QString becomes nullopt and is left out of the request; an empty but non-null QString
    // is kept and sent empty.
    return value.isNull() ? std::nullopt : std::optional<QString>(value);
}

QXPublishPlace fields(const QXPlaceFields& place)
{
    QXPublishPlace fields;
    fields.country = text(place.country);
    fields.state = text(place.state);
    fields.city = text(place.city);
    fields.district = text(place.district);
    fields.street = text(place.street);
    fields.detailAddress = text(place.detailAddress);
    fields.remark = text(place.remark);
    fields.latitude = place.latitude;
    fields.longitude = place.longitude;
    return fields;
}

} // namespace

std::optional<QXPublishPlace> place(const QXPostItemPtr& item)
{
    const auto place = std::dynamic_pointer_cast<QXPlaceItem>(item);
    if (!place)
        return std::nullopt;
    return fields(*place);
}

std::optional<QXPublishEvent> event(const QXPostItemPtr& item)
{
    const auto event = std::dynamic_pointer_cast<QXEventItem>(item);
    if (!event)
        return std::nullopt;
    // The event item is also read as a place, so its remark, address and position travel in the
    // event's place.
    return QXPublishEvent { fields(*event), event->startTime, event->endTime };
}

} // namespace QXPublishItems
