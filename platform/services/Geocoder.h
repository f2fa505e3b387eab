#pragma once

#include "platform/services/MapsApiCall.h"
#include "platform/services/Placemark.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <optional>

class RequestQueue;

// Reverse geocoding over the maps web API ("geocode/json": a "status" text and
// "results"[].{"address_components"[].{"long_name","types"}, "formatted_address"}).
// One lookup at a time: a new lookup, cancel() or the geocoder's destruction
// drops the running one without a callback. Every lookup ends in exactly one
// of placemarkFound() or lookupFailed(), on the main thread, after
// reverseGeocode() has returned; a reply that is not the expected JSON is a
// failure, never an empty placemark. The service address, language and key are
// settings; the key travels only in the query and is never logged.
class Geocoder final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 20000;
    static inline const QString kServicePath = QStringLiteral("/maps/api/geocode/json");
    static inline const QString kDefaultServiceUrl
        = QStringLiteral("http://127.0.0.1/maps/api/geocode/json");
    static inline const QString kDefaultLanguage = QStringLiteral("zh_CN");

    struct Error
    {
        enum class Kind {
            Network, // the transport failed (code: negative NetError code)
            Timeout, // no answer within timeoutMs()
            HttpStatus, // a status outside 200-299 (code: the status)
            BadResponse, // not the JSON described above
            NoResult, // "ZERO_RESULTS", or "OK" without a usable result
            Refused, // any other "status" (code 0; status holds it)
        };
        Kind kind = Kind::Network;
        int code = 0;
        QString status; // the reply's "status" text, when it had one
    };

    explicit Geocoder(QObject* parent = nullptr);
    ~Geocoder() override;

    void setServiceUrl(const QUrl& url) { m_serviceUrl = url; }
    [[nodiscard]] const QUrl& serviceUrl() const { return m_serviceUrl; }
    // The service path on the host (scheme, host and port) of `url`.
    [[nodiscard]] static QUrl serviceUrlOnHostOf(const QUrl& url);
    void setLanguage(const QString& language) { m_language = language; }
    [[nodiscard]] const QString& language() const { return m_language; }
    // Sent as "key" when not empty.
    void setApiKey(const QString& key) { m_apiKey = key; }
    [[nodiscard]] bool hasApiKey() const { return !m_apiKey.isEmpty(); }
    void setTimeoutMs(int ms) { m_call->setTimeoutMs(ms); }
    [[nodiscard]] int timeoutMs() const { return m_call->timeoutMs(); }
    // Not owned; RequestQueue::shared() unless set.
    void setRequestQueue(RequestQueue* queue) { m_call->setRequestQueue(queue); }

    // Starts looking up the address of the position (degrees, in the datum the
    // service expects); drops a lookup still running.
    void reverseGeocode(double latitude, double longitude);
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_call->isRunning(); }

    // The URL a lookup of this position asks for.
    [[nodiscard]] QUrl lookupUrl(double latitude, double longitude) const;

    // Reads a reply body; on failure returns nullopt and fills `error`.
    [[nodiscard]] static std::optional<Placemark> parseReply(const QByteArray& body, Error* error);

signals:
    void placemarkFound(const Placemark& placemark);
    void lookupFailed(const Geocoder::Error& error);

private:
    [[nodiscard]] static Placemark placemarkFrom(const QJsonObject& result);
    void arrived(const QByteArray& body);

    QUrl m_serviceUrl { kDefaultServiceUrl };
    QString m_language = kDefaultLanguage;
    QString m_apiKey;
    MapsApiCall* m_call;
};

Q_DECLARE_METATYPE(Geocoder::Error)
