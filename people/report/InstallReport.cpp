#include "people/report/InstallReport.h"

#include "core/navigation/AppMap.h"
#include "people/report/ProfileReportComposeController.h"

void installReport()
{
    // No route leads here: the profile makes it by class name.
    AppMap::map()->registerScreen(QStringLiteral("ProfileReportComposeController"),
        QStringLiteral("initWithUserId:"),
        [](qint64 userId) { return std::make_unique<ProfileReportComposeController>(userId); });
}
