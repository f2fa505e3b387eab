#pragma once

// Start-up wiring of places and events: the place and event panes join the
// compose screens' pane registry and the event rows get their cells. Safe to
// call twice.
void installPlaces();
