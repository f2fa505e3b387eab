#pragma once

// Start-up wiring has one form across the app: a free function installX() for each
// piece, and one InstallX file per subsystem or folder joining its pieces.
//
// Wires the core into the running app: the session pieces, the user cache, the
// route table, the location service and the start-up flow, each through its hook.
// Call once at start-up, after the launch options are current and before the
// application delegate finishes launching.
void installCore();
