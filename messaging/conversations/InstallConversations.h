#pragma once

// Registers the conversation list, the @me list and the message switch screen. Safe to call twice.
void installConversations();
