#pragma once

#include <QLatin1String>

class PlaceSearch;

// Where the place search goes and with which key: settings in the user defaults.
// Without a service URL the search goes to the place-search path on the API
// server's host (the local demo answers there); without a key none is sent.
class QXPlaceSearchSettings final
{
public:
    static constexpr QLatin1String kServiceUrlKey { "placeSearchServiceUrl" };
    static constexpr QLatin1String kApiKeyKey { "placeSearchApiKey" };

    QXPlaceSearchSettings() = delete;

    static void configure(PlaceSearch& search);
};
