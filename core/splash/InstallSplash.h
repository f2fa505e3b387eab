#pragma once

// Wires the start-up flow, once, before the application delegate finishes
// launching (after installNavigation(), so the route table exists):
// - the splash hook: the window's first screen is a QXRootViewController and the
//   delegate's start-up call runs its check;
// - the application context's network type follows Reachability::shared() for the
//   way to the API server (one on this machine is reached without a network).
// The guest's first screen ("qx://welcome") comes from the account subsystem.
void installSplash();
