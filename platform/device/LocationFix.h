#pragma once

#include <QDateTime>
#include <QMetaType>
#include <optional>

// One position reported by a LocationProvider, in WGS-84 degrees.
struct LocationFix
{
    double latitude = 0.0;
    double longitude = 0.0;
    // Radius of uncertainty in metres, when the source gave one. A negative value
    // is the source's own mark of an unusable fix and is passed on as such.
    std::optional<double> horizontalAccuracy;
    // When the position was measured (UTC); a replayed log keeps its own times.
    QDateTime timestamp;

    [[nodiscard]] static LocationFix at(double latitude, double longitude,
        std::optional<double> horizontalAccuracy = std::nullopt, const QDateTime& timestamp = {});

    // Finite and within [-90, 90] x [-180, 180].
    [[nodiscard]] bool hasValidCoordinate() const;
    // Great-circle distance in metres (haversine on the mean earth radius).
    [[nodiscard]] double distanceTo(const LocationFix& other) const;
    [[nodiscard]] static double metresBetween(
        double latitude1, double longitude1, double latitude2, double longitude2);

    friend bool operator==(const LocationFix&, const LocationFix&) = default;
};

Q_DECLARE_METATYPE(LocationFix)
