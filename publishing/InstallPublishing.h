#pragma once

// Start-up wiring of publishing: the compose framework's panes (emoji, photo, share)
// join the pane registry, and the compose styles the global sheet. Safe to call twice.
void installPublishing();
