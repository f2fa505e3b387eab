/*
 * Lets the app map build a chat screen for a user id, named by screen and selector.
 */
#include "messaging/chat/InstallChat.h"

#include "core/navigation/AppMap.h"
#include "messaging/chat/ChattingViewController.h"

void installChat()
{
    AppMap::map()->registerScreen(QStringLiteral("ChattingViewController"),
        QStringLiteral("initWithUserId:"),
        [](qint64 userId) { return std::make_unique<ChattingViewController>(userId); });
}
