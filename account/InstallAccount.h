#pragma once

// Start-up wiring of the account subsystem: its screens join the route map and the
// hooks core and the menu call (help pages, phone authentication). Safe to call twice.
void installAccount();
