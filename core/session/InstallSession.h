#pragma once

// Registers the session pieces with CoreHooks: the keep-alive (QXSessionKeepAlive)
// and the launch migration (QXMigrateManager). Call once at start-up, before the
// application delegate finishes launching.
void installSession();
