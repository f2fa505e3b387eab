#include "messaging/InstallMessaging.h"

#include "core/app/CoreHooks.h"
#include "messaging/QXChatManagerHook.h"
#include "messaging/QXOldMessageStoreImporter.h"

#include <memory>

void installMessaging()
{
    CoreHooks::setChatManager(std::make_unique<QXChatManagerHook>());
    installMessageImport();
}
