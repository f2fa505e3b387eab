#pragma once

// Start-up wiring of the content subsystem: its screens join the route map. Safe to
// call twice.
void installContent();
