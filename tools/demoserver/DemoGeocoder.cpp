/*
 * Answers a reverse-geocoding query from the seeded places. It reads "latlng" as two
 * comma-separated numbers, finds the place nearest that point within kReachKm and builds a
 * maps-API-shaped JSON reply with one result holding address components and a formatted address.
 * Malformed or out-of-range input gets 400 with INVALID_REQUEST, and a point with no place in
 * reach gets ZERO_RESULTS with an empty results array.
 */
#include "tools/demoserver/DemoGeocoder.h"

#include "tools/demoserver/DemoDistance.h"
#include "tools/demoserver/DemoSeedData.h"

#include <QJsonArray>
#include <cmath>

namespace {

// The bound is strict: the loop keeps only distances below the best so far, so a place exactly 50
// km away is not found.
constexpr double kReachKm = 50.0;

QJsonObject component(const QString& name, std::initializer_list<const char*> types)
{
    QJsonArray list;
    for (const char* type : types)
        list.append(QString::fromLatin1(type));
    return { { QStringLiteral("long_name"), name }, { QStringLiteral("short_name"), name },
        { QStringLiteral("types"), list } };
}

} // namespace

DemoReply DemoGeocoder::reverse(const QUrlQuery& query)
{
    const QStringList parts
        = query.queryItemValue(QStringLiteral("latlng"), QUrl::FullyDecoded).split(u',');
    bool latOk = false;
    bool lonOk = false;
    const double lat = parts.value(0).toDouble(&latOk);
    const double lon = parts.value(1).toDouble(&lonOk);
    if (parts.size() != 2 || !latOk || !lonOk || std::fabs(lat) > 90 || std::fabs(lon) > 180)
        return DemoReply::json({ { QStringLiteral("status"), QStringLiteral("INVALID_REQUEST") },
                                   { QStringLiteral("results"), QJsonArray {} } },
            400);
    const DemoSeedData::Place* nearest = nullptr;
    // Starting at the reach leaves nearest null unless some place lies closer; on a tie the
    // earlier place in kPlaces is kept.
    double best = kReachKm;
    for (int i = 0; i < DemoSeedData::kPlaceCount; ++i) {
        const DemoSeedData::Place& place = DemoSeedData::kPlaces[i];
        const double km = demoDistanceKm(lat, lon, place.latitude, place.longitude);
        if (km < best) {
            best = km;
            nearest = &place;
        }
    }
    if (!nearest)
        return DemoReply::json({ { QStringLiteral("status"), QStringLiteral("ZERO_RESULTS") },
            { QStringLiteral("results"), QJsonArray {} } });
    const QString street = QString::fromUtf8(nearest->street);
    const QString district = QString::fromUtf8(nearest->district);
    const QString city = QString::fromUtf8(nearest->city);
    const QString state = QString::fromUtf8(nearest->state);
    const QString country = QStringLiteral("中国");
    const QJsonArray components { component(street, { "route" }),
        component(district, { "sublocality_level_1", "sublocality", "political" }),
        component(city, { "locality", "political" }),
        component(state, { "administrative_area_level_1", "political" }),
        component(country, { "country", "political" }) };
    // The parts are joined without separators, largest unit first; when state and city are the
    // same name it is written once, so state "X" and city "X" give country, "X", district, street.
    const QJsonObject result { { QStringLiteral("formatted_address"),
                                   country + (state == city ? city : state + city) + district
                                       + street },
        { QStringLiteral("address_components"), components } };
    return DemoReply::json({ { QStringLiteral("status"), QStringLiteral("OK") },
        { QStringLiteral("results"), QJsonArray { result } } });
}
