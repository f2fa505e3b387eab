/*
 * Turns a latitude and longitude into a Placemark through a Maps-style HTTP service.
 * reverseGeocode builds the lookup URL and starts the single MapsApiCall. That call passes a reply
 * body to arrived and maps a network error straight to lookupFailed. parseReply checks the reply's
 * status and shape, and placemarkFrom picks the address parts from the first result only.
 */
#include "platform/services/Geocoder.h"

#include "platform/net/ServiceUrl.h"
#include "platform/net/UrlQuery.h"
#include "platform/services/MapsApiReply.h"

#include <QJsonArray>

namespace {

// long_name of the first component carrying `type`; null when none does.
QString componentOfType(const QJsonArray& components, QLatin1StringView type)
{
    // The first component that lists `type` decides the outcome; a component with no "types" array
    // is skipped.
    for (const QJsonValue& value : components) {
        const QJsonObject component = value.toObject();
        const QJsonArray types = component.value(u"types").toArray();
        if (!types.contains(QJsonValue(type)))
            continue;
        const QJsonValue name = component.value(u"long_name");
        // A matching component whose long_name is not a string ends the search with a null string;
        // later components are not tried.
        return name.isString() ? name.toString() : QString();
    }
    return {};
}

QString firstOf(const QJsonArray& components, std::initializer_list<QLatin1StringView> types)
{
    // Types are tried in the order given, and a later type is used only when no component carries
    // the earlier one.
    for (const QLatin1StringView type : types) {
        QString name = componentOfType(components, type);
        if (!name.isNull())
            return name;
    }
    return {};
}

} // namespace

Geocoder::Geocoder(QObject* parent)
    : QObject(parent)
    , m_call(new MapsApiCall([this](const QByteArray& body) { arrived(body); },
          [this](const NetError& error) { emit lookupFailed(mapsErrorFromNet<Error>(error)); },
          this))
{
    m_call->setTimeoutMs(kDefaultTimeoutMs);
}

Geocoder::~Geocoder() = default;

QUrl Geocoder::serviceUrlOnHostOf(const QUrl& url)
{
    return ServiceUrl::onHostOf(url, kServicePath);
}

QUrl Geocoder::lookupUrl(double latitude, double longitude) const
{
    UrlQuery query;
    // Fixed notation with six decimals. For 52.52, 13.405 this gives "52.520000,13.405000", and
    // UrlQuery then encodes the comma as %2C.
    query.add(QStringLiteral("latlng"),
        QString::number(latitude, 'f', 6) + QLatin1Char(',') + QString::number(longitude, 'f', 6));
    query.add(QStringLiteral("sensor"), QStringLiteral("true"));
    query.add(QStringLiteral("language"), m_language);
    if (!m_apiKey.isEmpty())
        query.add(QStringLiteral("key"), m_apiKey);

    QUrl url = m_serviceUrl;
    // A query already on the service URL is kept, in fully encoded form so joining the texts does
    // not encode it twice. The new parameters follow it.
    const QString existing = url.query(QUrl::FullyEncoded);
    url.setQuery(
        existing.isEmpty() ? query.toString() : existing + QLatin1Char('&') + query.toString(),
        QUrl::StrictMode);
    return url;
}

void Geocoder::reverseGeocode(double latitude, double longitude)
{
    m_call->start(lookupUrl(latitude, longitude));
}

void Geocoder::cancel()
{
    m_call->cancel();
}

std::optional<Placemark> Geocoder::parseReply(const QByteArray& body, Error* error)
{
    // The error starts as BadResponse. fail sets the kind, copies everything gathered so far,
    // including the status, into `error` when one was given, and yields no placemark.
    Error failure;
    failure.kind = Error::Kind::BadResponse;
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
    // The status is stored before it is tested, so NoResult and Refused carry the service's own
    // status text.
    failure.status = reply->status;
    if (failure.status == u"ZERO_RESULTS")
        return fail(Error::Kind::NoResult);
    // Any status other than OK or ZERO_RESULTS counts as a refusal.
    if (failure.status != u"OK")
        return fail(Error::Kind::Refused);

    const QJsonValue results = root.value(u"results");
    if (!results.isArray())
        return fail(Error::Kind::BadResponse);
    const QJsonArray list = results.toArray();
    if (list.isEmpty())
        return fail(Error::Kind::NoResult);
    if (!list.first().isObject())
        return fail(Error::Kind::BadResponse);
    const QJsonObject first = list.first().toObject();
    // Either an address_components array or a formatted_address string is enough; a result with
    // neither is rejected.
    if (!first.value(u"address_components").isArray()
        && !first.value(u"formatted_address").isString())
        return fail(Error::Kind::BadResponse);
    return placemarkFrom(first);
}

Placemark Geocoder::placemarkFrom(const QJsonObject& result)
{
    const QJsonArray components = result.value(u"address_components").toArray();
    Placemark placemark;
    placemark.country = componentOfType(components, QLatin1StringView("country"));
    placemark.state = componentOfType(components, QLatin1StringView("administrative_area_level_1"));
    placemark.city = firstOf(
        components, { QLatin1StringView("locality"), QLatin1StringView("natural_feature") });
    placemark.district = firstOf(
        components, { QLatin1StringView("sublocality_level_1"), QLatin1StringView("sublocality") });

    const QString route = componentOfType(components, QLatin1StringView("route"));
    const QString number = componentOfType(components, QLatin1StringView("street_number"));
    // Route comes before number, so "Main St" and "12" give "Main St 12". Either part alone is
    // used when the other is missing.
    if (!route.isNull() && !number.isNull())
        placemark.street = route + QLatin1Char(' ') + number;
    else if (!route.isNull())
        placemark.street = route;
    else if (!number.isNull())
        placemark.street = number;

    const QJsonValue formatted = result.value(u"formatted_address");
    if (formatted.isString())
        placemark.formattedAddress = formatted.toString();
    return placemark;
}

void Geocoder::arrived(const QByteArray& body)
{
    // Every body leads to exactly one of the two signals.
    Error error;
    const std::optional<Placemark> placemark = parseReply(body, &error);
    if (placemark)
        emit placemarkFound(*placemark);
    else
        emit lookupFailed(error);
}
