#pragma once

// Start-up wiring of publishing: the compose framework's panes (emoji, photo, share)
// join the pane registry (the compose styles come with the shell). Safe to call twice.
void installPublishing();
