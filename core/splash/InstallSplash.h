#pragma once

// Wires the start-up flow, once, before the application delegate finishes
// launching (after installNavigation(), so the route table exists):
// - the splash hook: the window's first screen is a QXRootViewController and the
//   delegate's start-up call runs its check;
// - the application context's network type follows Reachability::shared();
// - "qx://welcome" gets GuestWelcomeScreen while no other screen class answers it
//   (the guest pages register their own later and replace it).
void installSplash();
