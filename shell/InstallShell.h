#pragma once

// Wires the application shell into the running app: the global style sheet and
// navigation look, the alert stack's driver command and the side menu. Call once at
// start-up, after installCore() and before the application delegate finishes launching.
void installShell();
