/*
 * Reads the place search's service URL and key from the user defaults into a PlaceSearch. A
 * configured URL that is invalid or relative is replaced by the place-search URL on the API
 * server's host.
 */
#include "publishing/places/QXPlaceSearchSettings.h"

#include "core/server/QXBaseRequestHandler.h"
#include "platform/net/RequestQueue.h"
#include "platform/services/PlaceSearch.h"
#include "platform/store/UserDefaults.h"

#include <QUrl>

void QXPlaceSearchSettings::configure(PlaceSearch& search)
{
    const UserDefaults& defaults = UserDefaults::standard();
    const QUrl configured(defaults.stringValue(kServiceUrlKey));
    search.setServiceUrl(configured.isValid() && !configured.isRelative()
            ? configured
            : PlaceSearch::serviceUrlOnHostOf(QUrl(QXBaseRequestHandler::baseUrl())));
    search.setApiKey(defaults.stringValue(kApiKeyKey));
}
