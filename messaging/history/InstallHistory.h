#pragma once

// Registers the chat history pager. Safe to call twice.
void installHistory();
