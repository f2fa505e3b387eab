#pragma once

// Registers the chat screen. Safe to call twice.
void installChat();
