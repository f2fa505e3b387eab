#pragma once

// Registers the friend-finding and invitation screens. Safe to call twice.
void installAddFriends();
