#include "content/eventdetail/InstallEventDetail.h"

#include "content/eventdetail/ActivityDetailViewController.h"
#include "core/navigation/AppMap.h"

void installEventDetail()
{
    // Every event URL carries the event's id, a 64-bit number.
    AppMap::map()->registerScreen(QStringLiteral("ActivityDetailViewController"),
        QStringLiteral("initWithActivityId:"),
        [](qint64 id) { return ActivityDetailViewController::initWithActivityId(id); });
}
