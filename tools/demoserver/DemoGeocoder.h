#pragma once

#include "tools/demoserver/DemoRequest.h"

// The maps web API's reverse geocoding as the app asks it
// ("/maps/api/geocode/json?latlng=LAT,LON&..."), answered from the demo world's
// places: the nearest within 50 km, else no result.
namespace DemoGeocoder {
DemoReply reverse(const QUrlQuery& query);
}
