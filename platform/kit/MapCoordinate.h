#pragma once

struct MapCoordinate
{
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const MapCoordinate&, const MapCoordinate&) = default;
};

// A centre and the degrees of latitude and longitude the view spans.
struct MapRegion
{
    MapCoordinate centre;
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};
