/*
 * Installs the chat subsystem. It hands the core a QXChatManagerHook, then calls the installers
 * for message import, notify, chat, new chat, conversations and history, in that order.
 */
#include "messaging/InstallMessaging.h"

#include "core/app/CoreHooks.h"
#include "messaging/QXChatManagerHook.h"
#include "messaging/chat/InstallChat.h"
#include "messaging/conversations/InstallConversations.h"
#include "messaging/history/InstallHistory.h"
#include "messaging/newchat/InstallNewChat.h"
#include "messaging/notify/InstallNotify.h"
#include "messaging/QXOldMessageStoreImporter.h"

#include <memory>

void installMessaging()
{
    CoreHooks::setChatManager(std::make_unique<QXChatManagerHook>());
    installMessageImport();
    installNotify();
    installChat();
    installNewChat();
    installConversations();
    installHistory();
}
