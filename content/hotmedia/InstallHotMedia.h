#pragma once

// Registers the hot media list and grid. Safe to call twice.
void installHotMedia();
