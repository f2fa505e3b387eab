#include "messaging/QXChatManagerHook.h"

#include "core/app/AppAccount.h"
#include "core/app/LaunchOptions.h"
#include "messaging/QXMessageManager.h"
#include "platform/store/SqliteDatabase.h"
#include "platform/xmpp/XmppStream.h"

void QXChatManagerHook::prepareStore()
{
    SqliteDatabase::warmUpInBackground();
}

void QXChatManagerHook::prepareToConnect()
{
    // A member without a chat password has no chat: no TLS library held for nothing.
    if (AppAccount::account().messageToken().isEmpty())
        return;
    XmppStream::loadTlsInBackground(LaunchOptions::current().chatCaFile);
}

void QXChatManagerHook::cleanup()
{
    QXMessageManager::cleanup();
}

void QXChatManagerHook::initCoreData()
{
    // A store that cannot open is reported by the manager; chat still connects.
    (void)QXMessageManager::sharedMessageManager()->initCoreData();
}

bool QXChatManagerHook::connect()
{
    return QXMessageManager::sharedMessageManager()->connect();
}

void QXChatManagerHook::removeAllDelegates()
{
    if (QXMessageManager* manager = QXMessageManager::existingMessageManager())
        manager->removeAllDelegates();
}

void QXChatManagerHook::disconnect()
{
    if (QXMessageManager* manager = QXMessageManager::existingMessageManager())
        manager->disconnect();
}
