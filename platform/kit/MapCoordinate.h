#pragma once

#include <cmath>

struct MapCoordinate
{
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const MapCoordinate&, const MapCoordinate&) = default;

    /// A place on the earth: finite, latitude within +-90, longitude within +-180.
    [[nodiscard]] bool isValid() const
    {
        return std::abs(latitude) <= 90.0 && std::abs(longitude) <= 180.0;
    }
};

// A centre and the degrees of latitude and longitude the view spans.
struct MapRegion
{
    MapCoordinate centre;
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};
