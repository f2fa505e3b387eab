/*
 * Hands CoreHooks a newly made keep-alive and launch migration, each passed over as a unique_ptr.
 */
#include "core/session/InstallSession.h"

#include "core/app/CoreHooks.h"
#include "core/session/QXMigrateManager.h"
#include "core/session/QXSessionKeepAlive.h"

#include <memory>

void installSession()
{
    CoreHooks::setKeepAlive(std::make_unique<QXSessionKeepAlive>());
    CoreHooks::setMigration(std::make_unique<QXMigrateManager>());
}
