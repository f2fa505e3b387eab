#pragma once

// Registers the friend picker that starts a new chat. Safe to call twice.
void installNewChat();
