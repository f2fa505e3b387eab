#pragma once

#include "tools/demoserver/DemoRequest.h"

// The maps web API's place search as the app asks it
// ("/maps/api/place/search/json?location=LAT,LON&radius=R[&name=TEXT]&..."), answered
// from the venues of the demo world: a few around each demo place (a café, a book
// shop, a cinema...). The demo's venues are sparse and the app asks from a position
// shifted to the map datum, so a search reaches at least kMinimumReachMetres. A name
// matches when it contains the text. Nearest first; none gives "ZERO_RESULTS".
namespace DemoPlaceSearch {
inline constexpr double kMinimumReachMetres = 1500;
DemoReply search(const QUrlQuery& query);
}
