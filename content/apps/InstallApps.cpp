#include "content/apps/InstallApps.h"

#include "content/apps/SquareApplicationListViewController.h"
#include "core/navigation/AppMap.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/services/AppRecommendations/AppRecommendationHttpService.h"

void installApps()
{
    AppMap::map()->registerScreen(QStringLiteral("SquareApplicationListViewController"),
        [](qint64) { return std::make_unique<SquareApplicationListViewController>(); });
    // The recommendation service answers beside the API ("<api>/recommend/"), wherever
    // the API is at the moment. A service set before (a test's) stays.
    if (!AppRecommendationTable::service()) {
        AppRecommendationTable::setService(std::make_shared<AppRecommendationHttpService>(
            [] { return QUrl(QXBaseRequestHandler::baseUrl() + QStringLiteral("recommend/")); }));
    }
}
