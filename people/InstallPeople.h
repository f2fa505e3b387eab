#pragma once

// Start-up wiring of the people subsystem: its screens join the route map. Safe to
// call twice.
void installPeople();
