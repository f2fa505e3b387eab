/*
 * Registers the history screen with the app map by its name and init selector, building one from a
 * user id on demand.
 */
#include "messaging/history/InstallHistory.h"

#include "core/navigation/AppMap.h"
#include "messaging/history/ChattingHistoryViewController.h"

void installHistory()
{
    AppMap::map()->registerScreen(QStringLiteral("ChattingHistoryViewController"),
        QStringLiteral("initWithUserId:"),
        [](qint64 userId) { return std::make_unique<ChattingHistoryViewController>(userId); });
}
