#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// A position source of the location module: the system's own, or a replayed
// NMEA log. Deleting it stops it. Header-only and free of the app's own classes.
class PositionSource : public QObject
{
public:
    struct Sample
    {
        double latitude = 0.0;
        double longitude = 0.0;
        std::optional<double> horizontalAccuracy;
        QDateTime timestamp; // UTC
    };
    enum class Error { AccessDenied, Closed, Timeout, Unknown };
    struct Events
    {
        std::function<void(const Sample& sample)> position; // valid positions only
        std::function<void(Error error)> error;
        std::function<void()> methodsChanged;
    };

    using QObject::QObject;

    // Called from the source's own signals once set; none before.
    virtual void setEvents(Events events) = 0;
    // The Qt plugin's name ("geoclue2", "nmea" ...).
    [[nodiscard]] virtual QString sourceName() const = 0;
    // Whether the source offers any positioning method at all.
    [[nodiscard]] virtual bool hasMethods() const = 0;
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;
    // A replayed log: whether it is used up. Live sources: always.
    [[nodiscard]] virtual bool isAtEnd() const = 0;
    [[nodiscard]] virtual std::optional<Sample> lastKnownPosition() const = 0;
};

// What the location module (duv-location, Qt Positioning behind it) offers.
class LocationModuleApi
{
public:
    virtual ~LocationModuleApi() = default;

    // The platform's default source; null where there is none.
    [[nodiscard]] virtual PositionSource* createDefaultSource() = 0;
    // A replay of the NMEA log at `path` at the pace of its own time stamps, fixes
    // getting 2 x HDOP x `rangeError` metres of accuracy; null when it cannot be read.
    [[nodiscard]] virtual PositionSource* openNmeaLog(const QString& path, double rangeError) = 0;
};

extern "C" using DuvLocationModuleEntry = LocationModuleApi* (*)();
#define DUV_LOCATION_MODULE_ENTRY "duvLocationModule"
