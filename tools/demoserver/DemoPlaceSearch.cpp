/*
 * Answers a place search from a fixed venue table laid around every seed place. Each candidate is
 * named from the place's street and the venue and filtered by name. It is then placed in degrees
 * from its north and east offsets, measured from the asked point and kept when within reach.
 * Results go out nearest first in the maps API's JSON shape, or as a bare status with an empty
 * list.
 */
#include "tools/demoserver/DemoPlaceSearch.h"

#include "tools/demoserver/DemoSeedData.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kEarthRadiusMetres = 6371000.0;

struct Venue
{
    const char* name;
    const char* type;
    double northMetres;
    double eastMetres;
    double rating;
};

// Placed around every demo place, within a few hundred metres.
const Venue kVenues[] = {
    { "咖啡馆", "cafe", 60, 40, 4.5 },
    { "书店", "book_store", -80, 90, 4.2 },
    { "电影院", "movie_theater", 150, -60, 4.0 },
    { "餐厅", "restaurant", -40, -120, 4.3 },
    { "健身房", "gym", 200, 150, 0 },
    { "便利店", "convenience_store", 20, -30, 0 },
};

// Haversine distance on a sphere of kEarthRadiusMetres: two points 0.01 degrees of latitude apart
// come out at about 1112 m.
double distanceMetres(double lat1, double lon1, double lat2, double lon2)
{
    const double rad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusMetres * std::asin(std::sqrt(a));
}

// The status text and an empty results array, under the HTTP code given: 400 for a bad location,
// 200 when nothing is found.
DemoReply refusal(const char* status, int code)
{
    return DemoReply::json({ { QStringLiteral("status"), QString::fromLatin1(status) },
                               { QStringLiteral("results"), QJsonArray {} } },
        code);
}

} // namespace

DemoReply DemoPlaceSearch::search(const QUrlQuery& query)
{
    const QStringList parts
        = query.queryItemValue(QStringLiteral("location"), QUrl::FullyDecoded).split(u',');
    bool latOk = false;
    bool lonOk = false;
    const double lat = parts.value(0).toDouble(&latOk);
    const double lon = parts.value(1).toDouble(&lonOk);
    // The location must be exactly two comma-separated numbers, so "10,20,30" is refused, and so
    // is a missing parameter, which splits into one empty part.
    if (parts.size() != 2 || !latOk || !lonOk || std::fabs(lat) > 90 || std::fabs(lon) > 180)
        return refusal("INVALID_REQUEST", 400);
    bool radiusOk = false;
    const double radius
        = query.queryItemValue(QStringLiteral("radius"), QUrl::FullyDecoded).toDouble(&radiusOk);
    // A missing or unreadable radius counts as 0, so reach never drops below kMinimumReachMetres:
    // radius 500 gives 1500, radius 3000 gives 3000.
    const double reach = std::max(radiusOk ? radius : 0.0, kMinimumReachMetres);
    const QString name = query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded).trimmed();

    struct Found
    {
        double metres;
        QJsonObject place;
    };
    QList<Found> found;
    // About 111195 metres to a degree of latitude. A degree of longitude shrinks by cos(latitude),
    // so 40 m east at latitude 60 is 40 / (111195 × 0.5), about 0.00072 degrees.
    constexpr double kMetresPerDegree = M_PI * kEarthRadiusMetres / 180.0;
    for (int p = 0; p < DemoSeedData::kPlaceCount; ++p) {
        const DemoSeedData::Place& base = DemoSeedData::kPlaces[p];
        const QString street = QString::fromUtf8(base.street);
        for (int v = 0; v < int(std::size(kVenues)); ++v) {
            const Venue& venue = kVenues[v];
            const QString venueName = street + QString::fromUtf8(venue.name);
            // An empty name matches every venue; otherwise the text is looked for
            // case-insensitively in the street plus venue name.
            if (!name.isEmpty() && !venueName.contains(name, Qt::CaseInsensitive))
                continue;
            const double vLat = base.latitude + venue.northMetres / kMetresPerDegree;
            const double vLon = base.longitude
                + venue.eastMetres / (kMetresPerDegree * std::cos(base.latitude * M_PI / 180.0));
            const double metres = distanceMetres(lat, lon, vLat, vLon);
            if (metres > reach)
                continue;
            // The id pairs place index and venue index, so it is unique and the same on every
            // search: place 3, venue 1 gives "demo-3-1".
            QJsonObject place { { QStringLiteral("id"),
                                    QStringLiteral("demo-%1-%2").arg(p).arg(v) },
                { QStringLiteral("name"), venueName },
                { QStringLiteral("vicinity"),
                    QString::fromUtf8(base.district) + street
                        + QStringLiteral("%1号").arg(v * 7 + 3) },
                { QStringLiteral("type"), QJsonArray { QString::fromLatin1(venue.type) } },
                { QStringLiteral("geometry"),
                    QJsonObject { { QStringLiteral("location"),
                        QJsonObject { { QStringLiteral("lat"), vLat },
                            { QStringLiteral("lng"), vLon } } } } } };
            // A rating of 0 in the table means none, and the field is left out.
            if (venue.rating > 0)
                place.insert(QStringLiteral("rating"), venue.rating);
            found.append({ metres, place });
        }
    }
    if (found.isEmpty())
        return refusal("ZERO_RESULTS", 200);
    // Stable, so venues at equal distance keep table order, by place first and then by venue.
    std::stable_sort(found.begin(), found.end(),
        [](const Found& a, const Found& b) { return a.metres < b.metres; });
    QJsonArray results;
    for (const Found& f : found)
        results.append(f.place);
    return DemoReply::json({ { QStringLiteral("status"), QStringLiteral("OK") },
        { QStringLiteral("results"), results } });
}
