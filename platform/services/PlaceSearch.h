#pragma once

#include "platform/net/NetError.h"
#include "platform/services/MapsApiCall.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <optional>

class RequestQueue;

// Place search over the maps web API ("place/search/json"): the places of the
// chosen kinds around a point (250 m), or those whose name matches a text
// (5 km). The reply is {"status", "results": [place...]} or, with one match,
// {"status", "result": place}; a place is {"id", "name", "icon", "rating",
// "vicinity", "type", "geometry": {"location": {"lat", "lng"}}}.
//
// One search at a time: a new search, cancel() or the client's destruction
// drops the running one without a callback. A search that starts ends in
// exactly one of placesFound() or searchFailed(), on the main thread, after
// nearby() / search() returned. "OK" and "ZERO_RESULTS" are answers (the
// latter with no places); any other status is a failure the user can be told
// about, as is a reply that is not the JSON above. The service address and
// the key are settings; the key travels only in the query and is never logged.
class PlaceSearch final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 20000;
    static constexpr int kNearbyRadius = 250;
    static constexpr int kNameRadius = 5000;
    static inline const QString kServicePath = QStringLiteral("/maps/api/place/search/json");
    static inline const QString kDefaultLanguage = QStringLiteral("zh_CN");
    // The local demo's service; the app points it at its API host.
    static inline const QString kDefaultServiceUrl
        = QStringLiteral("http://127.0.0.1/maps/api/place/search/json");
    // The kinds of places offered for an event.
    static const QStringList& placeTypes();

    struct Place
    {
        QString id;
        QString name;
        QString icon;
        QJsonValue rating; // as the reply gives it
        QString vicinity; // the address line; empty for a typed place
        QStringList types;
        double latitude = 0;
        double longitude = 0;
        double distanceMeters = -1; // from the search centre; -1 when unknown
    };

    struct Result
    {
        QString status; // "OK" or "ZERO_RESULTS"
        QList<Place> places;
        bool byName = false;
        QString name; // the searched text
        double latitude = 0; // the search centre
        double longitude = 0;
    };

    struct Error
    {
        enum class Kind {
            Network, // the transport failed (code: negative NetError code)
            Timeout, // no answer in time
            HttpStatus, // a status outside 200-299 (code: the status)
            BadResponse, // not the JSON described above
            Refused, // a "status" other than OK / ZERO_RESULTS (status holds it)
        };
        Kind kind = Kind::Network;
        int code = 0;
        QString status;
    };

    explicit PlaceSearch(QObject* parent = nullptr);
    ~PlaceSearch() override;

    // The full service URL (scheme, host, port, path).
    void setServiceUrl(const QUrl& url) { m_serviceUrl = url; }
    [[nodiscard]] const QUrl& serviceUrl() const { return m_serviceUrl; }
    // The service path on the host (scheme, host and port) of `url`.
    [[nodiscard]] static QUrl serviceUrlOnHostOf(const QUrl& url);
    // Sent as "key" when not empty.
    void setApiKey(const QString& key) { m_apiKey = key; }
    [[nodiscard]] bool hasApiKey() const { return !m_apiKey.isEmpty(); }
    void setLanguage(const QString& language) { m_language = language; }
    void setTimeoutMs(int ms) { m_call->setTimeoutMs(ms); }
    // Not owned; RequestQueue::shared() unless set.
    void setRequestQueue(RequestQueue* queue) { m_call->setRequestQueue(queue); }

    // Both drop a running search. They return false, and ask nothing, while the
    // centre is unknown (0, 0); search() also for a text that is blank.
    bool nearby(double latitude, double longitude);
    bool search(const QString& name, double latitude, double longitude);
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_call->isRunning(); }

    [[nodiscard]] QUrl nearbyUrl(double latitude, double longitude) const;
    [[nodiscard]] QUrl searchUrl(const QString& name, double latitude, double longitude) const;

    // Reads a reply body; on failure returns nullopt and fills `error`.
    [[nodiscard]] static std::optional<Result> parseReply(
        const QByteArray& body, Error* error = nullptr);
    [[nodiscard]] static Place placeFrom(const QJsonObject& object);
    // Great-circle distance in metres.
    [[nodiscard]] static double distanceMeters(double lat1, double lon1, double lat2, double lon2);

signals:
    void placesFound(const PlaceSearch::Result& result);
    void searchFailed(const PlaceSearch::Error& error);

private:
    [[nodiscard]] QUrl urlFor(
        int radius, const QString& name, double latitude, double longitude) const;
    void start(const QUrl& url, const Result& pending);
    void arrived(const QByteArray& body);

    QUrl m_serviceUrl { kDefaultServiceUrl };
    QString m_apiKey;
    QString m_language = kDefaultLanguage;
    MapsApiCall* m_call;
    Result m_pending;
};

Q_DECLARE_METATYPE(PlaceSearch::Result)
Q_DECLARE_METATYPE(PlaceSearch::Error)
