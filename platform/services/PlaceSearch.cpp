/*
 * Builds place-search URLs, sends them through one MapsApiCall and turns replies into Result or
 * Error signals. nearby() and search() cancel the running call, store what was asked in m_pending
 * and start a new request. arrived() parses the body with parseReply(), stamps the asked centre
 * and text onto the result and adds each place's distance from the centre. The parsing and
 * distance helpers are static and hold no state.
 */
#include "platform/services/PlaceSearch.h"

#include "platform/net/ServiceUrl.h"
#include "platform/net/UrlQuery.h"
#include "platform/services/MapsApiReply.h"

#include <QJsonArray>
#include <cmath>

namespace {

bool isUnknownCentre(double latitude, double longitude)
{
    // (0, 0) marks a centre that is not known yet; it is never searched.
    return latitude == 0 && longitude == 0;
}

QString coordinateText(double latitude, double longitude)
{
    // Six decimals is roughly a tenth of a metre in latitude.
    return QString::number(latitude, 'f', 6) + QLatin1Char(',')
        + QString::number(longitude, 'f', 6);
}

} // namespace

const QStringList& PlaceSearch::placeTypes()
{
    static const QStringList types {
        QStringLiteral("airport"),
        QStringLiteral("amusement_park"),
        QStringLiteral("aquarium"),
        QStringLiteral("art_gallery"),
        QStringLiteral("bar"),
        QStringLiteral("beauty_salon"),
        QStringLiteral("book_store"),
        QStringLiteral("bowling_alley"),
        QStringLiteral("cafe"),
        QStringLiteral("campground"),
        QStringLiteral("casino"),
        QStringLiteral("church"),
        QStringLiteral("city_hall"),
        QStringLiteral("convenience_store"),
        QStringLiteral("grocery_or_supermarket"),
        QStringLiteral("gym"),
        QStringLiteral("jewelry_store"),
        QStringLiteral("library"),
        QStringLiteral("liquor_store"),
        QStringLiteral("movie_rental"),
        QStringLiteral("movie_theater"),
        QStringLiteral("museum"),
        QStringLiteral("restaurant"),
        QStringLiteral("shoe_store"),
        QStringLiteral("shopping_mall"),
        QStringLiteral("spa"),
        QStringLiteral("stadium"),
        QStringLiteral("store"),
        QStringLiteral("zoo"),
    };
    return types;
}

PlaceSearch::PlaceSearch(QObject* parent)
    : QObject(parent)
    , m_call(new MapsApiCall([this](const QByteArray& body) { arrived(body); },
          [this](const NetError& error) { emit searchFailed(mapsErrorFromNet<Error>(error)); },
          this))
{
    m_call->setTimeoutMs(kDefaultTimeoutMs);
}

PlaceSearch::~PlaceSearch() = default;

QUrl PlaceSearch::serviceUrlOnHostOf(const QUrl& url)
{
    return ServiceUrl::onHostOf(url, kServicePath);
}

QUrl PlaceSearch::urlFor(int radius, const QString& name, double latitude, double longitude) const
{
    UrlQuery query;
    query.add(QStringLiteral("location"), coordinateText(latitude, longitude));
    query.add(QStringLiteral("radius"), radius);
    query.add(QStringLiteral("types"), placeTypes().join(QLatin1Char('|')));
    // nearby() passes a null string, so "name" is left out of the query entirely.
    if (!name.isNull())
        query.add(QStringLiteral("name"), name);
    query.add(QStringLiteral("sensor"), QStringLiteral("true"));
    if (!m_apiKey.isEmpty())
        query.add(QStringLiteral("key"), m_apiKey);
    query.add(QStringLiteral("language"), m_language);

    // Copies the configured address and replaces any query it had.
    QUrl url = m_serviceUrl;
    url.setQuery(query.toString(), QUrl::StrictMode);
    return url;
}

QUrl PlaceSearch::nearbyUrl(double latitude, double longitude) const
{
    return urlFor(kNearbyRadius, QString(), latitude, longitude);
}

QUrl PlaceSearch::searchUrl(const QString& name, double latitude, double longitude) const
{
    return urlFor(kNameRadius, name, latitude, longitude);
}

bool PlaceSearch::nearby(double latitude, double longitude)
{
    cancel();
    if (isUnknownCentre(latitude, longitude))
        return false;
    Result pending;
    pending.latitude = latitude;
    pending.longitude = longitude;
    start(nearbyUrl(latitude, longitude), pending);
    return true;
}

bool PlaceSearch::search(const QString& name, double latitude, double longitude)
{
    cancel();
    if (name.trimmed().isEmpty() || isUnknownCentre(latitude, longitude))
        return false;
    Result pending;
    pending.byName = true;
    pending.name = name;
    pending.latitude = latitude;
    pending.longitude = longitude;
    start(searchUrl(name, latitude, longitude), pending);
    return true;
}

void PlaceSearch::start(const QUrl& url, const Result& pending)
{
    // Stored before the call starts, so arrived() can stamp the reply with what was asked.
    m_pending = pending;
    m_call->start(url, "application/json; charset=UTF-8");
}

void PlaceSearch::cancel()
{
    m_call->cancel();
}

// Haversine over a sphere of 6371 km; one degree of latitude gives 6371000 × 0.017453 ≈ 111 195 m.
double PlaceSearch::distanceMeters(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kEarthRadius = 6371000.0;
    constexpr double kRad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * kRad;
    const double dLon = (lon2 - lon1) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

PlaceSearch::Place PlaceSearch::placeFrom(const QJsonObject& object)
{
    Place place;
    place.id = object.value(u"id").toString();
    place.name = object.value(u"name").toString();
    place.icon = object.value(u"icon").toString();
    place.rating = object.value(u"rating");
    place.vicinity = object.value(u"vicinity").toString();
    // "type" may be a list or a single string; any other form leaves types empty.
    const QJsonValue type = object.value(u"type");
    if (type.isArray()) {
        for (const QJsonValue& t : type.toArray())
            place.types.append(t.toString());
    } else if (type.isString()) {
        place.types.append(type.toString());
    }
    // Missing geometry yields lat and lng of 0, which arrived() treats as an unknown position.
    const QJsonObject location = object.value(u"geometry").toObject().value(u"location").toObject();
    place.latitude = location.value(u"lat").toDouble();
    place.longitude = location.value(u"lng").toDouble();
    return place;
}

std::optional<PlaceSearch::Result> PlaceSearch::parseReply(const QByteArray& body, Error* error)
{
    Error failure;
    failure.kind = Error::Kind::BadResponse;
    // Copies the failure, including any status already read, into the caller's error when one is
    // given.
    const auto fail = [&](Error::Kind kind) {
        failure.kind = kind;
        if (error)
            *error = failure;
        return std::nullopt;
    };

    const std::optional<MapsApiReply> reply = MapsApiReply::parse(body);
    if (!reply)
        return fail(Error::Kind::BadResponse);
    const QJsonObject& root = reply->root;
    failure.status = reply->status;
    Result result;
    result.status = failure.status;
    // Returned before "results" is read, so a zero-results reply has no places whatever else it
    // holds.
    if (result.status == u"ZERO_RESULTS")
        return result;
    if (result.status != u"OK")
        return fail(Error::Kind::Refused);

    const QJsonValue results = root.value(u"results");
    if (results.isArray()) {
        for (const QJsonValue& value : results.toArray()) {
            if (!value.isObject())
                return fail(Error::Kind::BadResponse);
            result.places.append(placeFrom(value.toObject()));
        }
    } else if (root.value(u"result").isObject()) {
        result.places.append(placeFrom(root.value(u"result").toObject()));
    } else if (!results.isUndefined() || !root.value(u"result").isUndefined()) {
        return fail(Error::Kind::BadResponse);
    }
    return result;
}

void PlaceSearch::arrived(const QByteArray& body)
{
    Error error;
    std::optional<Result> parsed = parseReply(body, &error);
    if (!parsed) {
        emit searchFailed(error);
        return;
    }
    Result result = std::move(*parsed);
    // The parsed reply lacks the request's details, so they come from the stored m_pending.
    result.byName = m_pending.byName;
    result.name = m_pending.name;
    result.latitude = m_pending.latitude;
    result.longitude = m_pending.longitude;
    for (Place& place : result.places) {
        // Places with no position keep distanceMeters at -1.
        if (place.latitude != 0 || place.longitude != 0)
            place.distanceMeters = distanceMeters(
                result.latitude, result.longitude, place.latitude, place.longitude);
    }
    emit placesFound(result);
}
