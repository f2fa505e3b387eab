#pragma once

// Registers the friends, visitors, block list and footprints screens. Safe to call twice.
void installFriends();
