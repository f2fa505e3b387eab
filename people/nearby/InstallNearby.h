#pragma once

// Registers the nearby grid, list and their switch screens. Safe to call twice.
void installNearby();
