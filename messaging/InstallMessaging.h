#pragma once

// Wires the chat subsystem into the core: the chat manager hook used at sign-in and
// sign-out, and the one-time import of the older chat store. Called once at start-up.
void installMessaging();
