#pragma once

#include "core/app/CoreHooks.h"

// The core's view of the chat manager: sign-in drops the old member's manager and
// starts the new one; sign-out never creates a manager just to stop it.
class QXChatManagerHook final : public CoreHooks::ChatManager
{
public:
    void prepareStore() override;
    void prepareToConnect() override;
    void cleanup() override;
    void initCoreData() override;
    [[nodiscard]] bool connect() override;
    void removeAllDelegates() override;
    void disconnect() override;
};
