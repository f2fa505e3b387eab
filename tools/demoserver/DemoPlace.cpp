/*
 * Reads a post's place from a request body's "location" object. The coordinate pair is
 * range-checked only when a coordinate object is given, and each of the four texts is trimmed and
 * checked; anything out of range ends the request through demoFail(400).
 */
#include "tools/demoserver/DemoPlace.h"

#include "tools/demoserver/DemoJson.h"
#include "tools/demoserver/DemoReply.h"
#include "tools/demoserver/DemoText.h"

namespace {

QString placeText(const QJsonObject& location, QStringView key)
{
    const QString text = DemoJson::text(location, key).trimmed();
    // The length is counted after trimming, so 100 characters padded with spaces still pass.
    if (text.size() > DemoPlace::kMaxText || !DemoText::isText(text, DemoText::Lines::One))
        demoFail(400);
    return text;
}

} // namespace

DemoPlace DemoPlace::read(const QJsonObject& entity)
{
    DemoPlace place;
    const QJsonObject location = DemoJson::object(entity, u"location");
    const QJsonObject coordinate = DemoJson::object(location, u"coordinate");
    if (!coordinate.isEmpty()) {
        // A coordinate given without one of its numbers takes 0 for that number.
        place.latitude = DemoJson::number(coordinate, u"latitude").value_or(0);
        place.longitude = DemoJson::number(coordinate, u"longitude").value_or(0);
        if (place.latitude < -90 || place.latitude > 90 || place.longitude < -180
            || place.longitude > 180)
            demoFail(400);
    }
    place.city = placeText(location, u"city");
    place.district = placeText(location, u"district");
    place.street = placeText(location, u"street");
    place.mark = placeText(location, u"mark");
    return place;
}
